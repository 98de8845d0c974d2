/*
 * Base for tests that need the engine world and the framework's static state; step() drives a
 * frame and texts() or logged() reads the captured lines.
 */
#pragma once
// A fresh world, scheduler and registry per test, with the framework log on and
// its lines captured.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine_async/AsyncFixture.h"
#include "framework/Game.h"
#include "framework/Log.h"

class RegistryFixture : public AsyncFixture {
  protected:
    struct Line {
        engine::LogKind kind;
        std::string text;
    };

    RegistryFixture() {
        engine::World::setCurrent(&world);
        // The statics outlive a test, so they are reset both here and in the destructor.
        Game::ResetStatics();
        Log::useLog = true;
        previousSink_ =
            engine::EngineLog::setSink([this](engine::LogKind kind, std::string_view text) {
                lines.push_back({kind, std::string(text)});
            });
    }
    ~RegistryFixture() override {
        engine::EngineLog::setSink(previousSink_);
        Log::useLog = false;
        Game::ResetStatics();
        // The world itself is destroyed after this body and before AsyncFixture clears the
        // scheduler, so waiting coroutines can outlive it.
        engine::World::setCurrent(nullptr);
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& l : lines) out.push_back(l.text);
        return out;
    }
    // Matches the whole line, not a part of it.
    bool logged(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.text == text; });
    }
    // One frame of the world and the scheduler.
    void step() {
        // Starts come before updates, and coroutines run after both. Destroyed objects are flushed
        // last, once the tick is over.
        world.runStarts();
        world.runUpdate();
        frame();
        world.flushDestroyed();
    }

    engine::World world;
    std::vector<Line> lines;

  private:
    engine::EngineLog::Sink previousSink_;
};
