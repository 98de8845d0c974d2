// Windows and their manager: notification order and delays, the closed layer,
// panels leaving, and creation of windows from their templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/async/ManualClock.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "services/LoaderMgr.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/UISub.h"
#include "ui/WindowComponents.h"

using namespace Vorn;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_notes;

struct RecordingPanel : UISub {
    void OnShowing() override { g_notes.push_back(gameObject().name() + " showing"); }
    void OnShowed() override { g_notes.push_back(gameObject().name() + " showed"); }
    void OnClosing() override { g_notes.push_back(gameObject().name() + " closing"); }
    void OnClosed() override { g_notes.push_back(gameObject().name() + " closed"); }
};
struct OtherPanel : RecordingPanel {};

// Builds from the resource store, as the default loader does, and notes every request.
struct RecordingLoader : ResLoader {
    std::vector<std::string> requests;
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::GameObject* parent,
                                                       bool isWorldPos, bool trackHandle) override {
        requests.push_back(key + (parent ? " under a parent" : ""));
        return ResLoader::InstantiateAsync(std::move(key), parent, isWorldPos, trackHandle);
    }
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerWindowComponents();
        engine::ComponentRegistry::global().add<RecordingPanel>("RecordingPanel");
        engine::World::setCurrent(&world);
        engine::Scheduler::setCurrent(&scheduler);
        Game::ResetStatics();
        g_notes.clear();
        ::Log::useLog = true;
        previousSink = engine::EngineLog::setSink(
            [this](engine::LogKind, std::string_view t) { log.emplace_back(t); });

        engine::GameObject* ui = world.createObject("UI");
        auto* mgrObject = world.createObject("UIMgr");
        mgr = mgrObject->addComponent<UIMgr>();
        for (const char* name : {"Hiden", "Still", "Dynamic", "Pop"})
            mgr->layersList.emplace_back(world.createObject(name, ui));
        Game::AddMgr(Type::of<UIMgr>(), mgr);
        loader = std::make_shared<RecordingLoader>();
        Game::AddMgr<LoaderMgr>()->defaultLoader = loader;
    }
    void TearDown() override {
        ::Log::useLog = false;
        engine::EngineLog::setSink(previousSink);
        scheduler.clear();
        engine::Scheduler::setCurrent(nullptr);
        engine::World::setCurrent(nullptr);
        Game::ResetStatics();
        if (!assetDir.empty()) fs::remove_all(assetDir);
    }
    // One frame: starts, update, then the scheduler resumes what waited for it.
    void frame(double dt = 0.1) {
        clock.advance(dt);
        world.runStarts();
        world.runUpdate();
        scheduler.tick();
        engine::Resources::instance().tick();
        world.flushDestroyed();
    }
    UIMain* makeWindow(const std::string& name, float showDelay = 0, bool hidden = false) {
        engine::GameObject* o = world.createObject(name);
        world.beginBatch();
        auto* w = o->addComponent<UIMain>();
        w->uiType = name;
        w->showDelay = showDelay;
        w->awakeHideen = hidden;
        o->addComponent<RecordingPanel>();
        world.endBatch();
        return w;
    }
    bool logged(const std::string& piece) const {
        for (auto& l : log)
            if (l.find(piece) != std::string::npos) return true;
        return false;
    }
    void writeAsset(const std::string& path, const std::string& text) {
        if (assetDir.empty()) {
            assetDir = fs::temp_directory_path() / ("brisko-ui-" + std::to_string(::getpid()));
            fs::create_directories(assetDir / "_UI");
            engine::Resources::instance().setRoot(assetDir);
        }
        std::ofstream(assetDir / fs::u8path(path)) << text;
    }

    engine::World world;
    engine::ManualClock clock;
    engine::Scheduler scheduler{clock};
    UIMgr* mgr = nullptr;
    std::shared_ptr<RecordingLoader> loader;
    std::vector<std::string> log;
    engine::EngineLog::Sink previousSink;
    fs::path assetDir;
};

TEST_F(WindowTest, ShowNotifiesShowingAtOnceAndShowedAfterTheDelayAndOneFrame) {
    UIMain* w = makeWindow("w", 0.5f, true);
    frame();  // start step: initially closed, so it only moves under the hidden root
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w closed"}));
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);
    g_notes.clear();

    auto shown = mgr->Show("w");
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w showing"}));
    EXPECT_EQ(w->currentLayer, EWindowLayer::Still);
    frame(0.2);
    frame(0.2);
    EXPECT_EQ(g_notes.size(), 1u) << "0.4 s is not yet the show delay";
    frame(0.2);  // delay over; the activation waits one more frame
    EXPECT_EQ(g_notes.size(), 1u);
    frame(0.2);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w showing", "w showed"}));
    EXPECT_TRUE(shown.isDone());
    EXPECT_EQ(w->FsmState(), UIMain::State::Showed);

    // Showing a shown window sends only the showed notification.
    g_notes.clear();
    mgr->Show("w");
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w showed"}));
}

TEST_F(WindowTest, ClosingAClosedWindowOnlyHidesItAndSendsClosed) {
    UIMain* w = makeWindow("w");
    w->CloseOrRemove(false);
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w closed"}));
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);
    EXPECT_EQ(w->gameObject().parent(), mgr->layersList[0].get());
    EXPECT_TRUE(w->gameObject().activeSelf()) << "closing hides by parenting, not by deactivating";
}

TEST_F(WindowTest, DestroyedPanelStopsReceivingAndDuplicatePanelIsRefused) {
    UIMain* w = makeWindow("w", 0, true);
    frame();
    w->gameObject().addComponent<RecordingPanel>();  // a second panel of the same type
    EXPECT_TRUE(logged("已经存在 RecordingPanel"));
    world.destroyImmediate(w->gameObject().getComponent<RecordingPanel>());
    g_notes.clear();
    mgr->Show("w");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(g_notes.empty()) << "the destroyed panel's handlers are gone";
    EXPECT_EQ(w->FsmState(), UIMain::State::Showed);
}

TEST_F(WindowTest, CreateMainLoadsOnceThroughTheLoaderThenReusesAndHonoursTheDefaultLayer) {
    writeAsset("_UI/失败界面.json", R"({"root": {"name": "fail", "components": [
        {"type": "UIMain", "uiType": "失败界面", "awakeHideen": true, "defaultLayer": 3},
        {"type": "RecordingPanel"}]}})");
    auto first = mgr->CreateMain("失败界面");
    auto again = mgr->CreateMain("失败界面");  // asked twice before the template has loaded
    EXPECT_FALSE(first.isDone()) << "the template loads asynchronously";
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(first.isDone());
    UIMain* w = first.result();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(again.result(), w);
    EXPECT_EQ(loader->requests, (std::vector<std::string>{"_UI/失败界面"}))
        << "one window, made by the asset loader at the scene root";
    EXPECT_EQ(world.findObjectsOfType<UIMain>().size(), 1u);
    EXPECT_EQ(w->gameObject().parent(), mgr->layersList[3].get())
        << "defaultLayer Pop is the fourth root";
    EXPECT_EQ(w->FsmState(), UIMain::State::Showed);

    mgr->Close("失败界面", false);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);

    auto second = mgr->CreateMain("失败界面");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(second.result(), w) << "the same object is shown again";
    EXPECT_TRUE(logged("[Test]</color>uimgr:create :exist 失败界面"));
    EXPECT_EQ(w->currentLayer, EWindowLayer::Pop);
}

TEST_F(WindowTest, UnknownNamesAreReportedOrIgnored) {
    auto shown = mgr->Show("nope");
    EXPECT_TRUE(shown.isDone());
    EXPECT_EQ(shown.result(), nullptr);
    EXPECT_TRUE(logged("SHow() : 不存在UI nope"));
    EXPECT_TRUE(mgr->Close("nope", false).isDone());
    EXPECT_EQ(mgr->CreateMain("").result(), nullptr);
    auto missing = mgr->CreateMain("missing");
    frame();
    ASSERT_TRUE(missing.isFaulted()) << "a failed load fails the task";
    try {
        missing.result();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("_UI/missing"), std::string::npos) << e.what();
    }
    // Once the failure is known, the name can be asked for again.
    writeAsset(
        "_UI/missing.json",
        R"({"root": {"name": "m", "components": [{"type": "UIMain", "uiType": "missing"}]}})");
    engine::Resources::instance().clearCache();
    auto later = mgr->CreateMain("missing");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NE(later.result(), nullptr);
}

TEST_F(WindowTest, CloseRequestedDuringAShowStillHidesTheWindow) {
    UIMain* w = makeWindow("w", 0.3f, true);
    frame();
    g_notes.clear();
    mgr->Show("w");
    mgr->Close("w", false);  // queued behind the running show
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(w->FsmState(), UIMain::State::Closed);
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);
    EXPECT_EQ(g_notes.back(), "w closed");
}

}  // namespace
