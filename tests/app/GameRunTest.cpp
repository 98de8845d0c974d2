// Whole games made one after the other in one process: each starts from
// nothing, and nothing of an ended game (its listeners, its registry, the shot
// flag) is left for the next one to call or read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/PaddleController.h"
#include "services/DelegateMgr.h"

namespace fs = std::filesystem;

namespace {

app::Options headless(const fs::path& dir) {
    app::Options o;
    o.engine.headless = true;
    o.engine.dataDir = dir;
    o.engine.seed = 3;
    o.engine.assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
    return o;
}

class GameRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brisko-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(GameRunTest, TwoGamesOneAfterTheOtherThenBroadcasts) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("game " + std::to_string(run + 1));
        app::GameApp game(headless(dir / std::to_string(run)));
        std::string error;
        ASSERT_TRUE(game.start(&error)) << error;
        for (int i = 0; i < 5; ++i) game.frame();

        // Only this game's level flow hears the level messages, and its registry is a new one.
        ASSERT_NE(GameMgr::Instance(), nullptr);
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GameStart), 1u);
        ASSERT_NE(Game::GetMgr<Vorn::DelegateMgr>(), nullptr);
        EXPECT_TRUE(Game::isInited);
        // Every listener called here must belong to this game (the sanitizer build checks it).
        EventCenter::Broadcast(MessageType::GamePause);
        EventCenter::Broadcast(MessageType::ReturnLobby);
        PaddleController::IsFire = true;  // as a fired shot leaves it

        game.shutdown();
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GameStart), 0u);
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GamePause), 0u);
        EXPECT_EQ(GameMgr::Instance(), nullptr);
        EXPECT_FALSE(Game::Exists());
        EXPECT_FALSE(Game::isInited);
        EXPECT_FALSE(PaddleController::IsFire);
    }
    EventCenter::Broadcast(MessageType::GameStart);  // no game is left to hear it
}

}  // namespace
