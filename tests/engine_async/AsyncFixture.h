#pragma once
// A scheduler on a hand-driven clock, installed as current for one test, and a
// capture of the task failure log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/ManualClock.h"
#include "engine/async/Scheduler.h"
#include "engine/async/TaskFailureLog.h"

class AsyncFixture : public ::testing::Test {
  protected:
    AsyncFixture() {
        previousScheduler_ = engine::Scheduler::setCurrent(&scheduler);
        previousLogger_ = engine::setTaskFailureLogger(
            [this](std::string_view line) { failures.emplace_back(line); });
    }
    ~AsyncFixture() override {
        scheduler.clear();
        engine::Scheduler::setCurrent(previousScheduler_);
        engine::setTaskFailureLogger(previousLogger_);
    }

    // One frame of the frame loop: time moves, then the scheduler runs.
    void frame(double dt = 0.02) {
        clock.advance(dt);
        scheduler.tick();
    }

    engine::ManualClock clock;
    engine::Scheduler scheduler{clock};
    std::vector<std::string> failures;

  private:
    engine::Scheduler* previousScheduler_ = nullptr;
    engine::TaskFailureLogger previousLogger_;
};

// Records its destruction, to tell whether a coroutine frame was destroyed.
struct FrameProbe {
    explicit FrameProbe(bool& destroyed) : destroyed_(destroyed) {}
    FrameProbe(const FrameProbe&) = delete;
    ~FrameProbe() { destroyed_ = true; }
    bool& destroyed_;
};
