// Whole games made one after the other in one process: each starts from
// nothing, and nothing of an ended game (its listeners, its registry, the shot
// flag) is left for the next one to call or read.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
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
        EXPECT_FALSE(GameMgr::Instance()->Session().IsFire) << "a new game has fired nothing";
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GameStart), 1u);
        ASSERT_NE(Game::GetMgr<Vorn::DelegateMgr>(), nullptr);
        EXPECT_TRUE(Game::isInited);
        // Every listener called here must belong to this game (the sanitizer build checks it).
        EventCenter::Broadcast(MessageType::GamePause);
        EventCenter::Broadcast(MessageType::ReturnLobby);
        GameMgr::Instance()->Session().IsFire = true;  // as a fired shot leaves it

        game.shutdown();
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GameStart), 0u);
        EXPECT_EQ(EventCenter::ListenerCount(MessageType::GamePause), 0u);
        EXPECT_EQ(GameMgr::Instance(), nullptr);
        EXPECT_FALSE(Game::Exists());
        EXPECT_FALSE(Game::isInited);
    }
    EventCenter::Broadcast(MessageType::GameStart);  // no game is left to hear it
}

// A scene that lacks a part the game looks up is broken content: it is reported as an
// error even when the game runs without its verbose log.
TEST_F(GameRunTest, AMissingScenePartIsAnErrorInAQuietRun) {
    const fs::path assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
    const fs::path copy = dir / "assets";
    fs::create_directories(copy / "scenes");
    // Copies, not links: the resource store reads nothing that resolves outside its folder.
    for (auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "scenes")
            fs::copy(entry.path(), copy / entry.path().filename(), fs::copy_options::recursive);
    for (auto& entry : fs::directory_iterator(assets / "scenes"))
        fs::copy_file(entry.path(), copy / "scenes" / entry.path().filename());
    std::ifstream in(assets / "scenes" / "playfield.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    // The left wall, which only the aiming looks up (by its path "Walls/Left").
    const auto walls = scene.find("\"name\": \"Walls\"");
    const auto at = scene.find("\"name\": \"Left\"", walls);
    ASSERT_NE(walls, std::string::npos);
    ASSERT_NE(at, std::string::npos);
    scene.replace(at, 14, "\"name\": \"LeftX\"");
    std::ofstream(copy / "scenes" / "playfield.json", std::ios::trunc) << scene;

    std::vector<std::string> errors;
    auto previous = engine::EngineLog::setSink([&](engine::LogKind kind, std::string_view line) {
        if (kind == engine::LogKind::Error) errors.emplace_back(line);
    });
    {
        app::Options o = headless(dir / "data");
        o.engine.assets = copy;
        app::GameApp game(o);
        std::string error;
        EXPECT_TRUE(game.start(&error)) << error;
        for (int i = 0; i < 3; ++i) game.frame();
    }
    engine::EngineLog::setSink(previous);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "查找失败，请检查路径是否正确Walls/Left"),
              errors.end());
}

// A level that cannot be loaded tells the player why on the alert, with the file
// named from the assets folder and the parse position.
TEST_F(GameRunTest, ALevelThatCannotLoadShowsWhyOnItsAlert) {
    const fs::path copy = dir / "assets";
    fs::copy(fs::path(BRISKO_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
    std::ofstream(copy / "Levels" / "1.json", std::ios::trunc) << "NaN";
    auto previous = engine::EngineLog::setSink([](engine::LogKind, std::string_view) {});
    {
        app::Options o = headless(dir / "data");
        o.engine.assets = copy;
        o.lang = "en";
        app::GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.start(&error)) << error;
        for (int i = 0; i < 3; ++i) game.frame();
        GameMgr::Instance()->StartGame(1);
        for (int i = 0; i < 10; ++i) game.frame();
        std::string shown;
        for (auto* t : game.engine().world().findObjectsOfType<engine::Text>())
            if (t->gameObject().name() == "Message") shown = t->text;
        EXPECT_EQ(
            shown,
            "Level 1 cannot be started.\nLevels/1.json: not valid JSON: parse error at line "
            "1, column 1: syntax error while parsing value - invalid literal; last read: 'N'");
    }
    engine::EngineLog::setSink(previous);
}

// The scene is torn down only after the last frame is drawn for the final screenshot.
TEST_F(GameRunTest, TheFinalScreenshotShowsTheLastFrame) {
    app::Options o = headless(dir / "data");
    o.engine.screenshot = dir / "last.png";
    {
        app::GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.start(&error)) << error;
        for (int i = 0; i < 5; ++i) game.frame();
    }
    SDL_Surface* shot = IMG_Load(o.engine.screenshot.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    long lit = 0;
    for (int y = 0; y < rgba->h; y += 8) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; x += 8)
            if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] > 60) ++lit;
    }
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
    EXPECT_GT(lit, 100) << "the home screen, not an empty frame";
}

// An input file's key presses reach the game as the window's do: Escape on the home
// screen asks before quitting, and a second one takes the question away again.
TEST_F(GameRunTest, ScriptedKeysGoBack) {
    app::Options o = headless(dir / "data");
    o.engine.inputFile = dir / "keys.jsonl";
    o.engine.eventsFile = dir / "events.jsonl";
    std::ofstream(o.engine.inputFile) << "{\"frame\":10,\"key\":\"Escape\"}\n"
                                      << "{\"frame\":40,\"key\":\"AC Back\"}\n";
    {
        app::GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.start(&error)) << error;
        for (int i = 0; i < 70; ++i) game.frame();
    }
    std::ifstream in(o.engine.eventsFile);
    std::vector<std::string> backs, quitCard;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"kind\":\"input\",\"name\":\"back\"") != std::string::npos)
            backs.push_back(line);
        if (line.find("\"name\":\"退出确认\"") != std::string::npos) quitCard.push_back(line);
    }
    ASSERT_EQ(backs.size(), 2u);
    EXPECT_NE(backs[0].find("\"frame\":10,"), std::string::npos) << backs[0];
    EXPECT_NE(backs[0].find("主界面"), std::string::npos) << "back on the home screen";
    EXPECT_NE(backs[1].find("退出确认"), std::string::npos) << "back on the question";
    ASSERT_FALSE(quitCard.empty());
    EXPECT_NE(quitCard.back().find("closed"), std::string::npos) << quitCard.back();
}

}  // namespace
