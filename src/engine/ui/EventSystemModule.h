#pragma once
// EventSystemModule: feeds window mouse and touch events into the input queue
// (where scripted input arrives too) and hands the queue to the event system at
// the start of every frame, before the per-frame callbacks.

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class EventSystemModule : public EngineModule {
  public:
    bool start(Engine& engine, std::string* error) override;
    void handleEvent(const SDL_Event& e) override;
    void beginFrame() override;
    void shutdown() override;
    EventSystem& eventSystem() { return system_; }

    // The system took the touch over (a gesture, a call): posted with the
    // window's events, so it ends the press after the touches before it.
    static void postPointerCancel();

  private:
    EventSystem system_;
    long long finger_ = -1;  // the finger that drives the pointer
};

}  // namespace engine
