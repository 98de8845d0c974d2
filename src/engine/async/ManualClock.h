#pragma once
// A clock moved by hand, for headless runs and tests.
//
//   engine::ManualClock clock;
//   engine::Scheduler scheduler(clock);
//   clock.advance(0.02);  scheduler.tick();   // one frame

#include "engine/async/Clock.h"

namespace engine {

class ManualClock : public Clock {
  public:
    int frameCount() const override { return frame; }
    double scaledTime() const override { return scaled; }
    double realTime() const override { return real; }

    // One frame of dt real seconds; scaled time grows by dt * timeScale.
    void advance(double dt) {
        ++frame;
        real += dt;
        scaled += dt * timeScale;
    }

    int frame = 0;
    double scaled = 0.0;
    double real = 0.0;
    double timeScale = 1.0;
};

}  // namespace engine
