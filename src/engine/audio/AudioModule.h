#pragma once
// AudioModule: the engine's sound. Opens the device when the engine starts
// (the dummy driver when headless; silent with one warning when no device
// opens), or with a window once the first frame showing the screens is
// presented, and closes it at shutdown.

#include "engine/Engine.h"

namespace engine {

class AudioModule : public EngineModule {
  public:
    ~AudioModule() override;
    // Never fails: a game without sound still runs.
    bool start(Engine& engine, std::string* error) override;
    void endFrame() override;
    void shutdown() override;

  private:
    // A window's game whose screens take longer to show opens the device anyway.
    static constexpr int kMaxFramesBeforeOpening = 30;
    Engine* engine_ = nullptr;
    int framesWaited_ = 0;
    bool opened_ = false;
};

}  // namespace engine
