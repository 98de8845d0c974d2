#pragma once
// Boots the real game headless from the first scene, for tests of the level,
// the balls, the launcher and the aiming on the real playfield.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Game.h"
#include "gameplay/Controller.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "screens/LevelFlow.h"
#include "services/ConfigMgr.h"
#include "services/ConfigTableLoader.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

class GameplayTest : public ::testing::Test {
  protected:
    void SetUp() override { boot(); }
    void TearDown() override {
        app.reset();
        engine::EventLog::setCapture(false);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void boot(int width = 540, int height = 960, int safeTop = 0) {
        dir = std::filesystem::temp_directory_path() /
              ("brisko-gameplay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!keepData) std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::Options o;
        o.engine.headless = true;
        o.engine.dataDir = dir;
        o.engine.seed = 3;
        o.engine.width = width;
        o.engine.height = height;
        o.engine.safeTop = safeTop;
        o.engine.assets =
            assets.empty() ? std::filesystem::path(BRISKO_SOURCE_DIR) / "assets" : assets;
        o.engine.eventsFile = dir / "events.jsonl";
        engine::EventLog::setCapture(true);
        engine::EventLog::clearCaptured();
        app.reset();  // a second boot shuts the first game down before the next one starts
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->start(&error)) << error;
        // Stands in for the in-game window, which is not open when a test starts a level.
        progress.clear();
        EventCenter::AddListener(
            MessageType::UpdateProgress,
            CallBack<int32_t>::keyed(this, [this](int32_t v) { progress.push_back(v); }));
        frames(3);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    GameMgr& mgr() const { return *GameMgr::Instance(); }
    Controller& launcher() const { return *mgr().BallCntroller(); }
    ObjectPoolMgr& pools() const { return *mgr().ObjectPoolMgr(); }
    std::vector<engine::Ref<engine::GameObject>>& balls() const {
        return pools().ActiveObjects(PoolType::Ball);
    }
    // Starts a level and waits for its picture to be grouped.
    // As a level-select button does; the home window would otherwise take the pointer.
    void play(int level) {
        LevelFlow::OpenLevel(level);
        frames(2);
        ASSERT_EQ(mgr().CurrentState(), GameState::Playing);
    }
    // Replaces a configuration table by one read from text.
    void table(const std::string& type, const std::string& records) {
        auto* cfg = Game::GetMgr<Vorn::ConfigMgr>();
        auto t = Vorn::ConfigTableLoader::Read(
            "{\"configType\": \"" + type + "\", \"configs\": " + records + "}", "test", type);
        cfg->allConfig.erase(std::string(t->ConfigType()));
        cfg->AddConfig(t);
    }
    std::vector<nlohmann::json> events(const std::string& kind,
                                       const std::string& name = {}) const {
        std::vector<nlohmann::json> out;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == kind && (name.empty() || j["name"] == name)) out.push_back(j);
        }
        return out;
    }
    static engine::Vec2 velocityOf(engine::GameObject* o) {
        return o->getComponent<engine::Rigidbody2D>()->velocity();
    }

    std::filesystem::path dir;
    // Whether boot keeps what the data folder holds (stored settings).
    bool keepData = false;
    // The assets folder to boot from; empty: the repository's.
    std::filesystem::path assets;
    std::unique_ptr<app::GameApp> app;
    // Every UpdateProgress value broadcast since boot.
    std::vector<int32_t> progress;
};
