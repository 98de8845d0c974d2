#pragma once
// The start-up component of the first scene. When it is created it registers
// every manager in a fixed order, marks the registry initialised and checks the
// event bus with one integer event; a frame later it listens for the in-game
// skip button.

#include "engine/async/Routine.h"
#include "framework/ScrptsOrderAttribute.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace engine {
class Button;
}

namespace Brisko {

class GameEntry : public Vorn::VornMono {
  public:
    GameEntry() = default;
    GameEntry(const GameEntry& other) : VornMono(other) {}

    int executionOrder() const override { return Vorn::ScriptsOrder::GameEntry.order; }
    void onAwake() override;

    void TestFunc(engine::Button* button);

  private:
    void registerManagers();
    engine::Routine afterFirstFrame();
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::GameEntry, "Brisko.GameEntry")

// Adds GameEntry to the component registry.
void registerGameEntry();
