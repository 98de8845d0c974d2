// The player profile over a temporary settings store: defaults on a new device,
// the float switches, the level mapping and the immediate writes.

#include "gameplay/PlayerManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "engine/Settings.h"
#include "gameplay/GameConst.h"
#include "platform/ProfileSwitches.h"

// Every test gets an empty directory of its own, named by process id and test name, so test
// processes running side by side do not share a store. The settings object is a process-wide
// instance that each constructor reopens on that directory.
class PlayerManagerTest : public ::testing::Test {
  protected:
    PlayerManagerTest() {
        dir = std::filesystem::temp_directory_path() /
              ("brisko-profile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a directory left by an earlier run is removed
        // before the store opens; otherwise its keys would show up on the "new device".
        std::filesystem::remove_all(dir);
        settings.open(dir);
        // These flags are static and outlive a test. Starting them at false means that a true seen
        // later was set by constructing a PlayerManager.
        GameConst::isAudioOn = false;
        GameConst::isVibOn = false;
    }
    ~PlayerManagerTest() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    engine::Settings& settings = engine::Settings::instance();
};

// In a process of its own, so that nothing has loaded a profile yet: the game's sound
// and vibration stay off until its level controller has loaded the player's profile.
TEST(PlayerProfileAtStart, NothingSoundsOrVibratesBeforeTheProfileIsLoaded) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // the child's statics hold their initial values whatever ran here before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 needs a successful start, both switches off
    // before it and both on after it. The `||` makes one early switch enough to fail, the `&&`
    // makes one late switch enough. _Exit ends the child without running destructors, so the
    // directory is removed by hand first.
    EXPECT_EXIT(
        {
            auto dir = std::filesystem::temp_directory_path() /
                       ("brisko-first-profile-" + std::to_string(::getpid()));
            app::Options o;
            o.engine.headless = true;
            o.engine.dataDir = dir;  // a new device
            o.engine.assets = std::filesystem::path(BRISKO_SOURCE_DIR) / "assets";
            app::GameApp game(o);
            const bool before =
                platform::ProfileSwitches::isAudioOn() || platform::ProfileSwitches::isVibOn();
            std::string error;
            const bool started = game.start(&error);
            const bool after =
                platform::ProfileSwitches::isAudioOn() && platform::ProfileSwitches::isVibOn();
            std::filesystem::remove_all(dir);
            std::_Exit(started && !before && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerManagerTest, NewDeviceGivesLevelOneNoCoinsAndBothSwitchesOn) {
    PlayerManager profile;
    EXPECT_EQ(profile.Level(), 1);
    EXPECT_EQ(profile.Coin(), 0.0f);
    EXPECT_TRUE(profile.musicIsOn);
    EXPECT_TRUE(profile.vibrationIsOn);
    EXPECT_TRUE(GameConst::isAudioOn);
    EXPECT_TRUE(GameConst::isVibOn);
    EXPECT_FALSE(settings.hasKey("Level")) << "reading stores nothing";
}

TEST_F(PlayerManagerTest, StoredSwitchValues) {
    struct Case {
        float stored;
        bool on;
    };
    // Both 1 and 0 read as on, while 0.001, 0.5 and -1 read as off, so the mapping is neither a
    // threshold nor a plain non-zero test.
    for (Case c : {Case{1.0f, true}, Case{0.0f, true}, Case{0.001f, false}, Case{0.5f, false},
                   Case{-1.0f, false}}) {
        SCOPED_TRACE(c.stored);
        settings.setFloat("Music", c.stored);
        // The previous round left its own value under "Vib"; putting 1 back shows that the music
        // value does not affect vibration.
        settings.setFloat("Vib", 1.0f);
        PlayerManager profile;
        EXPECT_EQ(profile.musicIsOn, c.on);
        EXPECT_EQ(GameConst::isAudioOn, c.on);
        EXPECT_TRUE(profile.vibrationIsOn);

        settings.setFloat("Vib", c.stored);
        PlayerManager again;
        EXPECT_EQ(again.vibrationIsOn, c.on);
        EXPECT_EQ(GameConst::isVibOn, c.on);
    }
}

TEST_F(PlayerManagerTest, StoredLevelZeroMeansLevelOne) {
    // Only 0 is replaced. -3 and 200 come back unchanged, so the profile does not clamp the level
    // to a range.
    for (auto [stored, level] :
         {std::pair{0, 1}, std::pair{7, 7}, std::pair{-3, -3}, std::pair{200, 200}}) {
        settings.setInt("Level", stored);
        EXPECT_EQ(PlayerManager().Level(), level) << stored;
    }
}

TEST_F(PlayerManagerTest, WritesReachTheStoreAtOnce) {
    settings.setFloat("Coin", 1.0f);
    settings.setInt("Level", 4);
    PlayerManager profile;
    // 1.0 + 2.5 is exact in binary floating point, which is why the sum can be compared with
    // EXPECT_EQ.
    profile.AddCoin(2.5f);
    EXPECT_EQ(profile.Coin(), 3.5f);
    EXPECT_EQ(settings.getFloat("Coin"), 3.5f);
    profile.SaveLevel();
    EXPECT_EQ(profile.Level(), 5);
    EXPECT_EQ(settings.getInt("Level"), 5);

    // The overloads that take a value change only the object, so the store still holds the 5 and
    // 3.5 written by SaveLevel and AddCoin.
    profile.Level(9);
    profile.Coin(0);
    EXPECT_EQ(settings.getInt("Level"), 5) << "the properties store nothing";
    EXPECT_EQ(settings.getFloat("Coin"), 3.5f);
}
