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
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/async/ManualClock.h"
#include "engine/async/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiComponents.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "services/DelegateMgr.h"
#include "services/LoaderMgr.h"
#include "ui/Sub_EvtRegister.h"
#include "ui/Sub_UIBtn.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/UISub.h"
#include "ui/UISub_Fade.h"
#include "ui/WidgetComponents.h"
#include "ui/WindowComponents.h"

using namespace Vorn;
namespace fs = std::filesystem;

namespace {

// One list for all panels, so notes of several windows keep their order relative to each other.
// SetUp empties it, and tests clear it again to look at a single phase.
std::vector<std::string> g_notes;

// A note is the object's name plus the notification, such as "w showing", because the shared list
// has to tell windows apart.
struct RecordingPanel : UISub {
    void OnShowing() override { g_notes.push_back(gameObject().name() + " showing"); }
    void OnShowed() override { g_notes.push_back(gameObject().name() + " showed"); }
    void OnClosing() override { g_notes.push_back(gameObject().name() + " closing"); }
    void OnClosed() override { g_notes.push_back(gameObject().name() + " closed"); }
};
struct OtherPanel : RecordingPanel {};

// Bindable methods that note what reached them, for configured callback lists.
struct Probe : engine::Component {
    // Each method writes its own form, "()", "text hi" or "object probe", so an entry shows both
    // which method ran and what it was given. A null object is noted as "object none".
    std::vector<std::string> heard;
    void Nothing() { heard.push_back("()"); }
    void Text(std::string s) { heard.push_back("text " + s); }
    void Object(engine::GameObject* o) { heard.push_back("object " + (o ? o->name() : "none")); }
};
struct Target : VornMono {};

// Builds from the resource store, as the default loader does, and notes every request.
struct RecordingLoader : ResLoader {
    std::vector<std::string> requests;
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::GameObject* parent,
                                                       bool isWorldPos, bool trackHandle) override {
        // Noted before the base class is called, so a load that fails is recorded too, and before
        // key is moved from. Without a parent the bare key is stored, which is how a test sees
        // that the window was requested at the scene root.
        requests.push_back(key + (parent ? " under a parent" : ""));
        return ResLoader::InstantiateAsync(std::move(key), parent, isWorldPos, trackHandle);
    }
};

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerWindowComponents();
        registerWidgetComponents();
        engine::ComponentRegistry::global().add<RecordingPanel>("RecordingPanel");
        engine::ComponentRegistry::global()
            .add<Probe>("Probe")
            .method("Nothing", &Probe::Nothing)
            .method("Text", &Probe::Text)
            .method("Object", &Probe::Object);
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
        engine::Time::beginFrame(dt, engine::Time::realtimeAsDouble() + dt);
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
    bool logged(const std::string& piece) const { return count(piece) > 0; }
    size_t count(const std::string& piece) const {
        size_t n = 0;
        for (auto& l : log)
            if (l.find(piece) != std::string::npos) ++n;
        return n;
    }
    // A button (unless withButton is false) whose Sub_UIBtn runs the given actions.
    engine::Button* actionButton(std::vector<std::pair<Brisko::Sub_UIBtn::EType, std::string>> acts,
                                 bool withButton = true) {
        engine::GameObject* o = world.createObject("button");
        auto* b = withButton ? o->addComponent<engine::Button>() : nullptr;
        auto* actions = o->addComponent<Brisko::Sub_UIBtn>();
        for (auto& [type, name] : acts) {
            actions->evtTypeList.push_back(type);
            actions->evtNameList.push_back(name);
        }
        frame();  // the actions are wired before the first frame
        return b;
    }
    void writeAsset(const std::string& path, const std::string& text) {
        if (assetDir.empty()) {
            assetDir = fs::temp_directory_path() / ("brisko-ui-" + std::to_string(::getpid()));
            fs::create_directories(assetDir / "_UI");
            engine::Resources::instance().setRoot(assetDir);
        }
        fs::create_directories((assetDir / fs::u8path(path)).parent_path());
        std::ofstream(assetDir / fs::u8path(path)) << text;
    }

    engine::World world;
    // Declared before scheduler, which is constructed from it; members are initialised in the
    // order of declaration.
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

    // Show runs up to its first wait inside the call, so the showing note and the new layer are
    // visible before any frame. With a delay of 0.5 s the elapsed time after the frames is 0.2,
    // 0.4, 0.6 and 0.8: the third frame ends the delay and the fourth sends the showed note.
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
    // No frame follows: for a window already shown, the note is sent within the call, with neither
    // the delay nor the extra frame.
    mgr->Show("w");
    EXPECT_EQ(g_notes, (std::vector<std::string>{"w showed"}));
}

TEST_F(WindowTest, ClosingAClosedWindowOnlyHidesItAndSendsClosed) {
    UIMain* w = makeWindow("w");
    // No frame has run, so the window has not been shown yet and its state is still closed. That
    // is why no closing note comes first, and why the result can be checked without waiting.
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
    // Removes the panel that was registered and leaves the refused duplicate on the object. The
    // empty notes below therefore show two things: the handlers of a destroyed panel are gone, and
    // the duplicate was never subscribed.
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
    // Neither call can find a finished window, since no frame runs between them. The second has to
    // join the load already under way, or there would be two requests and two windows of one name.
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
    // The template asks to start hidden, yet CreateMain also shows what it creates, so the window
    // ends up shown.
    EXPECT_EQ(w->FsmState(), UIMain::State::Showed);

    mgr->Close("失败界面", false);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);

    // Closing only moved the window below the hidden root, so its name is still registered. This
    // call takes the path that logs the existing window and shows it, again on layer 3.
    auto second = mgr->CreateMain("失败界面");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(second.result(), w) << "the same object is shown again";
    EXPECT_TRUE(logged("[Test]</color>uimgr:create :exist 失败界面"));
    EXPECT_EQ(w->currentLayer, EWindowLayer::Pop);
}

TEST_F(WindowTest, UnknownNamesAreReportedOrIgnored) {
    // An unknown name ends the task within the call, so isDone holds without a frame. Show logs
    // the name and yields null, while Close just completes.
    auto shown = mgr->Show("nope");
    EXPECT_TRUE(shown.isDone());
    EXPECT_EQ(shown.result(), nullptr);
    EXPECT_TRUE(logged("SHow() : 不存在UI nope"));
    EXPECT_TRUE(mgr->Close("nope", false).isDone());
    // An empty name yields null at once. A name that merely has no template gets as far as the
    // loader, so its failure appears a frame later as a faulted task.
    EXPECT_EQ(mgr->CreateMain("").result(), nullptr);
    auto missing = mgr->CreateMain("missing");
    frame();
    ASSERT_TRUE(missing.isFaulted()) << "a failed load fails the task";
    try {
        // Reading the result of a faulted task throws the stored error, whose text must contain
        // the requested key.
        missing.result();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("_UI/missing"), std::string::npos) << e.what();
    }
    // Once the failure is known, the name can be asked for again.
    writeAsset(
        "_UI/missing.json",
        R"({"root": {"name": "m", "components": [{"type": "UIMain", "uiType": "missing"}]}})");
    // The cache is emptied so that the next request reads the file just written and not what the
    // first attempt may have left.
    engine::Resources::instance().clearCache();
    auto later = mgr->CreateMain("missing");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_NE(later.result(), nullptr);
}

TEST_F(WindowTest, CloseRequestedDuringAShowStillHidesTheWindow) {
    UIMain* w = makeWindow("w", 0.3f, true);
    frame();
    g_notes.clear();
    // The 0.3 s delay keeps the show running when the close is requested. Ten frames of 0.1 s make
    // 1 s, enough for the rest of the delay, the frame after it and the queued close.
    mgr->Show("w");
    mgr->Close("w", false);  // queued behind the running show
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(w->FsmState(), UIMain::State::Closed);
    EXPECT_EQ(w->currentLayer, EWindowLayer::Hiden);
    EXPECT_EQ(g_notes.back(), "w closed");
}

TEST_F(WindowTest, ClosesOfTheFrameThatAsksLeaveTheScreenAtOnceWithTheirUsualNotifications) {
    UIMain* leaving = makeWindow("leaving");
    UIMain* later = makeWindow("later");
    leaving->closeDelay = later->closeDelay = 0.15f;
    for (int i = 0; i < 3; ++i) frame();
    g_notes.clear();

    mgr->CloseAtOnceThisFrame();
    mgr->Close("leaving", false);
    EXPECT_EQ(leaving->currentLayer, EWindowLayer::Hiden) << "out of sight in the frame itself";
    EXPECT_EQ(leaving->gameObject().parent(), mgr->layersList[0].get());
    EXPECT_EQ(g_notes, (std::vector<std::string>{"leaving closing"}));
    frame();
    EXPECT_EQ(g_notes.size(), 1u) << "closed comes after the close delay, as ever";
    frame();
    frame();
    EXPECT_EQ(g_notes, (std::vector<std::string>{"leaving closing", "leaving closed"}));
    EXPECT_EQ(leaving->FsmState(), UIMain::State::Closed);

    // A frame later, closing is back to its usual pace: the window stays until closed.
    g_notes.clear();
    mgr->Close("later", false);
    EXPECT_EQ(later->currentLayer, EWindowLayer::Still);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(g_notes, (std::vector<std::string>{"later closing", "later closed"}));
    EXPECT_EQ(later->currentLayer, EWindowLayer::Hiden);

    // Shown again, it comes back under its layer.
    mgr->Show("leaving");
    EXPECT_EQ(leaving->currentLayer, EWindowLayer::Still);
}

TEST_F(WindowTest, AFadingWindowClosedAtOnceShowsFullyWhenShownAgain) {
    writeAsset("_Anim/Fade.json", R"({
        "parameters": [{"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"}],
        "defaultState": "Idle",
        "anyState": [{"to": "Shown", "conditions": [{"trigger": "Show"}]},
                     {"to": "Hidden", "conditions": [{"trigger": "Hide"}]}],
        "states": [{"name": "Idle"},
                   {"name": "Shown", "clip": {"length": 0.2, "curves": [{"component":
                    "CanvasGroup", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}]}},
                   {"name": "Hidden", "clip": {"length": 0.2, "curves": [{"component":
                    "CanvasGroup", "property": "alpha", "keys": [[0, 1], [0.2, 0]]}]}}]})");
    engine::registerUiComponents();
    engine::registerAnimComponents();
    // As in the game's scene, the hidden root is switched off: nothing under it runs.
    mgr->layersList[0]->setActive(false);
    engine::GameObject* o = world.createObject("faded");
    world.beginBatch();
    auto* w = o->addComponent<UIMain>();
    w->uiType = "faded";
    w->closeDelay = 0.1f;
    auto* group = o->addComponent<engine::CanvasGroup>();
    auto fade = engine::AnimatorController::load("_Anim/Fade");
    ASSERT_TRUE(fade) << (log.empty() ? "" : log.back());
    o->addComponent<engine::Animator>()->setController(fade);
    o->addComponent<Brisko::UISub_Fade>();
    world.endBatch();
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_FLOAT_EQ(group->alpha, 1.0f) << "shown";

    mgr->CloseAtOnceThisFrame();
    mgr->Close("faded", false);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "closed as a played-out fade leaves it";
    mgr->Show("faded");
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(w->FsmState(), UIMain::State::Showed);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "no fade-out left over from the close";
}

TEST_F(WindowTest, ASecondWindowOfAKnownNameKeepsTheFirstRegistered) {
    UIMain* first = makeWindow("w");
    UIMain* second = makeWindow("w");
    // The refusal concerns only the registration: the second window stays in the world, but the
    // manager has one entry and no way to reach it by name.
    EXPECT_TRUE(logged("uimgr:create :exist w"));
    EXPECT_EQ(mgr->Get("w"), first);
    EXPECT_EQ(mgr->uiList.size(), 1u);
    frame();
    mgr->Close("w", false);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(first->currentLayer, EWindowLayer::Hiden) << "requests by name reach the first";
    EXPECT_NE(second->currentLayer, EWindowLayer::Hiden);
}

TEST_F(WindowTest, ButtonActionsRunInOrderAndEmptyNamesOrAMissingButtonDoNothing) {
    using EType = Brisko::Sub_UIBtn::EType;
    // home starts visible and hud hidden. Three frames let both settle, and the notes of that
    // start are cleared so that later checks see only what the clicks cause.
    UIMain* home = makeWindow("home");
    UIMain* hud = makeWindow("hud", 0, true);
    for (int i = 0; i < 3; ++i) frame();
    g_notes.clear();

    // Without a button nothing is wired, even once a button turns up.
    engine::Button* none = actionButton({{EType::创建面板, "hud"}}, false);
    EXPECT_EQ(none, nullptr);
    // Looked up while this is the only object named "button"; the calls of actionButton below add
    // more of them.
    engine::GameObject* bare = world.find("button");
    auto* late = bare->getComponent<engine::Button>();
    (late ? late : bare->addComponent<engine::Button>())->press();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(g_notes.empty());

    // Empty names are refused with an error each.
    actionButton({{EType::创建面板, ""}, {EType::关闭面板, ""}, {EType::UI组件事件, ""}})->press();
    for (int i = 0; i < 3; ++i) frame();
    // Three actions give three errors, so a refused name does not stop the actions after it.
    EXPECT_EQ(count(" 为空"), 3u);
    EXPECT_TRUE(g_notes.empty());

    // One click closes one window and then opens the other.
    actionButton({{EType::关闭面板, "home"}, {EType::创建面板, "hud"}})->press();
    for (int i = 0; i < 3; ++i) frame();
    // Both actions start within the click, and each finishes only in a later frame. So the two
    // opening notes come first and the two finishing notes follow, rather than one window being
    // done before the other begins.
    EXPECT_EQ(g_notes, (std::vector<std::string>{"home closing", "hud showing", "home closed",
                                                 "hud showed"}));
    EXPECT_EQ(home->currentLayer, EWindowLayer::Hiden);
    EXPECT_EQ(hud->FsmState(), UIMain::State::Showed);
}

TEST_F(WindowTest, EventReceiversHearTheirNameAtTheirTargetAndEmptyOnesListenToNothing) {
    // The event manager has to exist before a receiver is made, because receivers subscribe as
    // they awake: the checks below run without a single frame.
    auto* bus = Game::AddMgr<DelegateMgr>(false);
    Game::isInited = true;
    engine::GameObject* probeObject = world.createObject("probe");
    auto* probe = probeObject->addComponent<Probe>();
    auto* target = world.createObject("target")->addComponent<Target>();
    enum class List { Object, NoArgument, Text, None };
    // Every receiver listens for "Ping"; they differ in their target and in which list holds the
    // entry. The batch delays awakening until these fields are set, since they decide what is
    // subscribed. For List::None the entry is built but put in no list.
    auto receiver = [&](VornMono* at, List list, const char* method) {
        engine::GameObject* o = world.createObject("receiver");
        world.beginBatch();
        auto* r = o->addComponent<Brisko::Sub_EvtRegister>();
        r->registerName = "Ping";
        r->targetId = engine::Ref<VornMono>(at);
        engine::CallbackEntry entry{
            engine::Ref<engine::GameObject>(probeObject), "Probe", method, {}, false};
        if (list == List::Object) r->物体或UI事件.entries.push_back(entry);
        if (list == List::NoArgument) r->无参数事件.entries.push_back(entry);
        if (list == List::Text) r->String事件.entries.push_back(entry);
        world.endBatch();
        return r;
    };
    receiver(nullptr, List::NoArgument, "Nothing");
    receiver(target, List::Text, "Text");
    receiver(nullptr, List::Object, "Object");
    auto* silent = receiver(nullptr, List::None, "Nothing");
    EXPECT_FALSE(bus->HasOwner(silent)) << "three empty lists subscribe nothing";

    // Of six events three are heard. A receiver reacts only if the name, the target and the kind
    // of argument all fit: "hi" sent to target arrives, while "global", sent without a target,
    // does not.
    bus->FireAction("Ping");                              // the global receiver
    bus->FireAction("Ping", target);                      // nobody: it is global
    bus->Fire<std::string>("global", "Ping");             // nobody: it is targeted
    bus->Fire<std::string>("hi", "Ping", target);         // the targeted one
    bus->Fire<engine::GameObject*>(probeObject, "Ping");  // the object receiver
    bus->FireAction("Other");                             // another name
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"()", "text hi", "object probe"}));
}

}  // namespace
