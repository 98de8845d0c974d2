#pragma once
// The real game booted headless from the first scene, for tests of its screens
// driven by synthetic taps and drags on the real window templates, on the
// desktop or the simulated phone with a forced ad outcome.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "WindowQueries.h"
#include "app/GameApp.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "framework/Game.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"

class ScreensTest : public ::testing::Test {
  protected:
    // The game goes first, so that what it logs or writes while ending still finds the sink and
    // the folder. The folder path is empty when a test never booted, and then nothing is deleted.
    void TearDown() override {
        app.reset();
        engine::EventLog::setCapture(false);
        engine::EngineLog::setSink(previousSink);
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void boot(const std::string& lang = "en", const std::string& platform = "desktop",
              const std::string& adOutcome = {}, bool autoplay = false, uint64_t seed = 7) {
        dir = std::filesystem::temp_directory_path() /
              ("brisko-screens-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (!keepData) std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app::Options o;
        o.importFile = importFile;
        o.engine.headless = true;
        o.engine.dataDir = dir;
        o.engine.seed = seed;
        o.engine.assets = std::filesystem::path(BRISKO_SOURCE_DIR) / "assets";
        o.engine.eventsFile = dir / "events.jsonl";
        o.lang = lang;
        o.platform = platform;
        o.adOutcome = adOutcome;
        o.autoplay = autoplay;
        engine::EventLog::setCapture(true);
        engine::EventLog::clearCaptured();
        // The sink before the first boot is the one to give back: a second boot's
        // "previous" sink is this test's own, which dies with it.
        engine::EngineLog::Sink before = engine::EngineLog::setSink(
            [this](engine::LogKind, std::string_view t) { log.emplace_back(t); });
        if (!sinkTaken_) previousSink = std::move(before);
        sinkTaken_ = true;
        app.reset();  // an earlier game of this test ends before the next one starts
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->start(&error)) << error;
        listen();
        frames(bootFrames);
    }
    // Counts the messages the screens broadcast, whether or not a level flow listens.
    static constexpr MessageType kHeard[] = {MessageType::GameStart,   MessageType::GameReset,
                                             MessageType::ReturnLobby, MessageType::GameFail,
                                             MessageType::SkipGame,    MessageType::ContinueGame};
    void listen() {
        heard_.clear();
        heardCounts.clear();
        for (MessageType m : kHeard)
            heard_.push_back(EventCenter::Subscribe(
                m, CallBack<>::keyed(this, [this, m] { ++heardCounts[m]; })));
    }
    int heard(MessageType m) const {
        auto it = heardCounts.find(m);
        return it == heardCounts.end() ? 0 : it->second;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60) + 1); }
    // Runs frames until the condition holds, at most `limit`; whether it came to hold.
    template <class F>
    bool runUntil(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) app->frame();
        return done();
    }
    GameMgr& mgr() const { return *GameMgr::Instance(); }

    Vorn::UIMgr* ui() const { return Game::GetMgr<Vorn::UIMgr>(); }
    static Vorn::UIMain* window(const std::string& name) { return screens_test::window(name); }
    static bool showing(const std::string& name) { return screens_test::showing(name); }
    static engine::GameObject* find(const std::string& w, const std::string& path) {
        return screens_test::find(w, path);
    }
    static std::string textOf(const std::string& w, const std::string& path) {
        return screens_test::textOf(w, path);
    }
    static engine::Vec2 pixelOf(engine::GameObject* o) { return screens_test::pixelOf(o); }
    void tap(const std::string& windowName, const std::string& path) {
        engine::GameObject* o = find(windowName, path);
        ASSERT_NE(o, nullptr) << windowName << "/" << path;
        engine::Vec2 p = pixelOf(o);
        // Press and release go into separate frames, so the game handles the press before the
        // release arrives.
        engine::Input::push({engine::PointerEvent::Type::Down, p});
        app->frame();
        engine::Input::push({engine::PointerEvent::Type::Up, p});
        frames(20);  // past the fades and the one-frame waits
    }
    // A finger put down at `from`, moved to `to` over `steps` frames; lifted unless `hold`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 8, bool hold = false) {
        engine::Input::push({engine::PointerEvent::Type::Down, from});
        app->frame();
        // Counting from 1 makes the last step t = 1, so the pointer reaches the end point before
        // it is lifted.
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            engine::Input::push({engine::PointerEvent::Type::Move, from + (to - from) * t});
            app->frame();
        }
        // The pointer stays down, and the caller has to push the Up event itself.
        if (hold) return;
        engine::Input::push({engine::PointerEvent::Type::Up, to});
        app->frame();
    }
    std::vector<nlohmann::json> events(const std::string& kind,
                                       const std::string& name = {}) const {
        std::vector<nlohmann::json> out;
        for (auto& line : engine::EventLog::captured()) {
            auto j = nlohmann::json::parse(line);
            // An empty name matches any record of the kind. A record lacking a name compares as
            // null and is left out when a name is asked for.
            if (j["kind"] == kind && (name.empty() || j["name"] == name)) out.push_back(j);
        }
        return out;
    }
    bool logged(const std::string& piece) const {
        for (auto& l : log)
            if (l.find(piece) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    // Given to the next boot: --import, and whether the data folder is kept as it is.
    std::string importFile;
    bool keepData = false;
    int bootFrames = 5;  // frames run by boot()
    std::unique_ptr<app::GameApp> app;
    std::vector<std::string> log;
    engine::EngineLog::Sink previousSink;
    bool sinkTaken_ = false;
    std::map<MessageType, int> heardCounts;
    std::vector<engine::Connection> heard_;
};
