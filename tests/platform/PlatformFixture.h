/*
 * Lets a test step a small world by hand and look at what the platform services logged and asked
 * to draw. SetUp makes the fixture's scheduler and world the current ones, starts capturing events
 * and points the demo ad network at the recording presenter; TearDown undoes this, since all of it
 * is process-wide state. In between, run() moves the clock and drives the world and scheduler
 * frame by frame. A test then reads the outcome from the presenter's fields or through events(),
 * and answers an overlay with tapClose().
 */
#pragma once
// A headless world with a hand-driven clock, the event log captured, and the
// platform services reset to a phone with the demo ad network.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/EventLog.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/async/ManualClock.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "platform/PlatformServices.h"
#include "platform/ads/AdPresenter.h"

namespace testing_platform {

// Remembers what the demo network asked to draw; `tapClose` is the player's tap.
class RecordingPresenter : public platform::IAdPresenter {
  public:
    void showOverlay(const platform::AdOverlayView& view, std::function<void()> onClose) override {
        overlay = view;
        overlayVisible = true;
        close = std::move(onClose);
    }
    void updateOverlay(const platform::AdOverlayView& view) override { overlay = view; }
    void hideOverlay() override { overlayVisible = false; }
    void showBanner(const platform::BannerView& view) override {
        banner = view;
        bannerVisible = true;
    }
    void hideBanner() override { bannerVisible = false; }
    // Does nothing until an overlay has been shown. hideOverlay() clears only the visible flag, so
    // the last view and its callback stay readable afterwards.
    void tapClose() {
        if (close) close();
    }

    platform::AdOverlayView overlay;
    bool overlayVisible = false;
    platform::BannerView banner;
    bool bannerVisible = false;
    std::function<void()> close;
};

class PlatformFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::reset();
        previous_ = engine::Scheduler::setCurrent(&scheduler);
        engine::World::setCurrent(&world);
        engine::EventLog::setCapture(true);
        // Drops lines captured earlier, so that events() sees only this test's.
        engine::EventLog::clearCaptured();
        auto& services = platform::PlatformServices::instance();
        // The reset comes first, so the platform, ids and presenter set below start from a clean
        // singleton.
        services.reset();
        services.setPlatform(platform::PlatformKind::PhoneSim);
        services.setSettings({"1111111111111111_2222222222222221",
                              "1111111111111111_2222222222222222",
                              "1111111111111111_2222222222222223", "0123456789abcdef01234567"});
        services.demoAdNetwork()->setPresenter(&presenter);
    }
    void TearDown() override {
        // Walks a copy, because destroying a root changes the list being walked. The scheduler and
        // world are still current here, for components that use them while being destroyed.
        for (auto& root : std::vector(world.roots())) world.destroyImmediate(root.get());
        scheduler.clear();
        engine::Scheduler::setCurrent(previous_);
        engine::World::setCurrent(nullptr);
        Game::ResetStatics();
        platform::PlatformServices::instance().reset();
        engine::EventLog::setCapture(false);
        engine::EventLog::clearCaptured();
    }

    // Runs frames of `dt` seconds until `seconds` have passed.
    void run(double seconds, double dt = 0.125) {
        // The small margin absorbs rounding. Ten steps of 0.1 add up to slightly less than 1,
        // which would otherwise give run(1, 0.1) an eleventh frame. A length that is not a
        // multiple of dt is rounded up: run(0.3) makes three frames of 0.125.
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            // The clock moves before Time and the updates, so everything in the frame sees the new
            // time; destroyed objects are removed last.
            clock.advance(dt);
            engine::Time::beginFrame(dt, clock.real);
            world.runStarts();
            world.runUpdate();
            if (!Game::Exists()) Game::onUpdate.invoke();  // otherwise the registry calls it
            scheduler.tick();
            world.flushDestroyed();
        }
    }

    // Captured event-log lines of one kind, optionally with one name.
    std::vector<nlohmann::json> events(const std::string& kind,
                                       const std::string& name = {}) const {
        std::vector<nlohmann::json> out;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == kind && (name.empty() || j["name"] == name)) out.push_back(j);
        }
        return out;
    }

    engine::ManualClock clock;
    engine::Scheduler scheduler{clock};
    engine::World world;
    RecordingPresenter presenter;

  private:
    engine::Scheduler* previous_ = nullptr;
};

}  // namespace testing_platform
