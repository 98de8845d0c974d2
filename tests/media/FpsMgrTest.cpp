// The frame-rate monitor: the averages and their boundaries, the sample cap,
// the measuring loop on game time, the bus publication and the quit step.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/async/ManualClock.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "media/FpsMgr.h"
#include "services/DelegateMgr.h"

using Vorn::FpsMgr;

namespace {

// Runs an FpsMgr on a hand-driven clock, so frame rates come out exact. Tests either push samples
// in directly with add or let the measuring loop produce them with frames.
class FpsMgrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The scheduler and the world are made current before the component is created, because
        // its measuring loop runs on them.
        previous_ = engine::Scheduler::setCurrent(&scheduler);
        engine::World::setCurrent(&world);
        fps = world.createObject("fps")->addComponent<FpsMgr>();
    }
    void TearDown() override {
        // Objects are destroyed from a copy of the root list while scheduler and world are still
        // current. Only then are leftover tasks dropped and the previous scheduler put back.
        for (auto& root : std::vector(world.roots())) world.destroyImmediate(root.get());
        scheduler.clear();
        engine::Scheduler::setCurrent(previous_);
        engine::World::setCurrent(nullptr);
        Game::ResetStatics();
    }
    // Bypasses the loop. The clock stands still meanwhile, so no measured sample mixes with the
    // given ones.
    void add(std::initializer_list<int> values) {
        for (int v : values) fps->AddMeasurement(v);
    }
    // One frame is a clock step followed by a tick, so tasks see the new time.
    void frames(int n, double dt) {
        for (int i = 0; i < n; ++i) {
            clock.advance(dt);
            scheduler.tick();
        }
    }

    // Declared ahead of the scheduler, which is constructed from it; members are built in this
    // order.
    engine::ManualClock clock;
    engine::Scheduler scheduler{clock};
    engine::World world;
    FpsMgr* fps = nullptr;

  private:
    engine::Scheduler* previous_ = nullptr;
};

TEST_F(FpsMgrTest, RecentAverageNeedsMoreSamplesThanItAverages) {
    add({60, 60, 58, 59, 57});
    EXPECT_EQ(fps->lastFps(5, 40), 40) << "five samples are not enough for five";
    add({30});
    EXPECT_EQ(fps->lastFps(5, 40), 52) << "(60+58+59+57+30)/5 rounded down";
    // The second argument comes back when there are too few samples. Six samples suffice for an
    // average over one but not over six, since the count must be strictly greater.
    EXPECT_EQ(fps->lastFps(1, -1), 30);
    EXPECT_EQ(fps->lastFps(6, -1), -1);
    EXPECT_EQ(fps->lastFps(0, -1), -1) << "no division by zero";
}

TEST_F(FpsMgrTest, RunAverageAndListCap) {
    for (int i = 0; i < 30; ++i) fps->AddMeasurement(50);
    EXPECT_EQ(fps->averageFpsSinceStart(), -1) << "thirty samples are too few";
    fps->AddMeasurement(81);
    // With the 31st sample the average exists: (30 * 50 + 81) / 31 = 51.
    EXPECT_EQ(fps->averageFpsSinceStart(), 51);
    for (int i = 0; i < 700; ++i) fps->AddMeasurement(i);
    // The oldest samples are dropped at the cap. The last value is 699, so the 601 kept begin at
    // 699 - 600 = 99.
    EXPECT_EQ(fps->fpsList.size(), 601u);
    EXPECT_EQ(fps->fpsList.front(), 99);
    EXPECT_EQ(fps->fpsList.back(), 699);
}

TEST_F(FpsMgrTest, LoopMeasuresOncePerSecondOfGameTime) {
    frames(60, 1.0 / 60);
    ASSERT_EQ(fps->fpsList.size(), 1u);
    EXPECT_EQ(fps->fps, 60);
    EXPECT_FALSE(fps->gameObject().activeSelf()) << "switched off while the framework log is";

    // While game time stands still no sample ends; the next covers the whole stop.
    clock.timeScale = 0;
    frames(120, 1.0 / 60);
    EXPECT_EQ(fps->fpsList.size(), 1u);
    clock.timeScale = 1;
    // This second of game time ends a sample that began before the stop. It is added although the
    // object was switched off, so the loop does not depend on the active state.
    frames(60, 1.0 / 60);
    ASSERT_EQ(fps->fpsList.size(), 2u);
    EXPECT_EQ(fps->fps, 60) << "180 frames over 3 real seconds";
    EXPECT_FLOAT_EQ(fps->timeDelta, 3.0f);
}

TEST_F(FpsMgrTest, EverySixthSamplePublishesTheRecentAverage) {
    auto* bus = Game::AddMgr<Vorn::DelegateMgr>(false);
    Game::isInited = true;
    std::vector<int32_t> seen;
    bus->Sub<Vorn::FpsMeasurement>(bus, [&](const Vorn::FpsMeasurement& m) {
        EXPECT_EQ(m.first, fps);
        seen.push_back(m.second);
    });
    add({10, 20, 30, 40, 50});
    EXPECT_TRUE(seen.empty());
    add({60});
    // The sixth sample triggers the message, and the average covers the latest five: (20 + 30 + 40
    // + 50 + 60) / 5 = 40, without the 10.
    EXPECT_EQ(seen, std::vector<int32_t>{40});
    add({1, 1, 1, 1, 1, 1});
    EXPECT_EQ(seen, (std::vector<int32_t>{40, 1}));
}

TEST_F(FpsMgrTest, QuitStoresTheRunAverageOnlyAfterThirtySamples) {
    auto dir = std::filesystem::temp_directory_path() / "fps-quit-test";
    std::filesystem::remove_all(dir);
    engine::Settings::instance().open(dir);
    for (int i = 0; i < 30; ++i) fps->AddMeasurement(60);
    fps->onApplicationQuit();
    EXPECT_FALSE(engine::Settings::instance().hasKey("Fps")) << "thirty samples are too few";
    for (int i = 0; i < 10; ++i) fps->AddMeasurement(i % 2 ? 59 : 60);
    fps->onApplicationQuit();
    EXPECT_EQ(engine::Settings::instance().getInt("Fps"), 59)
        << "(30*60 + 5*60 + 5*59)/40 rounded down";
    EXPECT_TRUE(fps->fpsList.empty());
    engine::Settings::instance().deleteAll();
    engine::Settings::instance().flush();
}

}  // namespace
