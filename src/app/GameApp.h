#pragma once
// GameApp: the whole game as one object: engine, modules, registered
// components and the first scene. main() and the end-to-end tests both use it.

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/Engine.h"

namespace app {

// Registers every component type of the engine and the game with the template registry.
void registerAllComponents();

class GameApp {
  public:
    explicit GameApp(Options options);
    ~GameApp();

    // Starts the engine and loads the first scene; false with a reason on failure.
    bool start(std::string* error);
    void run() { engine_->run(); }
    void frame() { engine_->frame(); }
    void shutdown();
    engine::Engine& engine() { return *engine_; }
    const Options& options() const { return options_; }

  private:
    Options options_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
