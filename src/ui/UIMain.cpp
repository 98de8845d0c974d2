/*
 * Runs a window's life from awake to closed. Show and CloseOrRemove fire triggers into the state
 * machine, whose entry handler OnEnterAsync announces the start of the phase and waits out its
 * delay; the caller then announces the end, if the machine really settled in the wanted state.
 * Panels hear all four notifications through the handlers AddSub installs. Handlers and waits can
 * outlive the window, so the coroutines hold a lifetime token and test it before touching members
 * again.
 */
#include "ui/UIMain.h"

#include "engine/EventLog.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "ui/UIMgr.h"
#include "ui/UISub.h"

namespace Vorn {

namespace {
void nothing() {}
}  // namespace

// The null-keyed handler keeps the lists non-empty, so the empty() tests in Show and CloseOrRemove
// let the machine run even for a window without panels.
UIMain::UIMain() {
    onShowing.add(nullptr, nothing);
    onClosing.add(nullptr, nothing);
    onShowed.add(nullptr, nothing);
    onClosed.add(nullptr, nothing);
}

UIMain::~UIMain() = default;

const std::string& UIMain::UIType() {
    if (uiType.empty()) uiType = gameObject().name();
    return uiType;
}

void UIMain::notify(const NotifyList& list, std::string_view notification) {
    engine::EventLog::write("window", uiType, {{"notification", std::string(notification)}});
    list.invoke();
}

void UIMain::onAwake() {
    fsm = std::make_unique<MyFsm<State, Trigger>>(State::Any, State::Closed,
                                                  engine::FiringMode::Queued);
    StateMachineEx::Any(fsm->Configure(State::Closed), Trigger::Close)
        .OnEntry([this]() { return OnEnterAsync(); })
        .OnActivate([this]() { return OnActivate(); });
    StateMachineEx::Any(fsm->Configure(State::Showed), Trigger::Show)
        .OnEntry([this]() { return OnEnterAsync(); })
        .OnActivate([this]() { return OnActivate(); });
    mgr = Game::GetMgr<UIMgr>();
    // Registration has to happen here because onStart asks the manager for the window by name.
    if (mgr) mgr->AddUIMain(this, defaultLayer, uiType);
}

void UIMain::onStart() {
    if (!mgr) return;
    if (awakeHideen)
        mgr->Close(uiType, false);
    else
        mgr->Show(uiType);
}

engine::Task<> UIMain::OnEnterAsync() {
    // Taken before the handlers run: one of them may destroy the window, and the delay read after
    // notify is a member.
    auto alive = lifetime();
    _fsmState = fsm->State();
    if (_fsmState == State::Closed) {
        notify(onClosing, "closing");
        if (alive.expired()) co_return;
        co_await engine::delaySeconds(closeDelay);
    } else if (_fsmState == State::Showed) {
        notify(onShowing, "showing");
        if (alive.expired()) co_return;
        co_await engine::delaySeconds(showDelay);
    }
}

// A fire that arrives while another transition runs only joins the queue, and
// its task completes at once with the machine still in the any-state. Waiting
// here until the queue has run keeps a close requested during a show from
// leaving the window visible.
engine::Task<> UIMain::settled(std::weak_ptr<void> alive) {
    // The token is tested before fsm, which dies with the window. If the frames run out first, the
    // state is still Any, so the callers send neither "showed" nor "closed".
    for (int i = 0; i < kSettleFrames && !alive.expired() && fsm->State() == State::Any; ++i)
        co_await engine::nextFrame();
}

engine::Task<> UIMain::OnActivate() {
    co_await engine::nextFrame();
}

engine::Task<> UIMain::aaa() {
    for (int i = 0; i < 150; ++i) co_await engine::nextFrame();
}

engine::Task<> UIMain::Show() {
    auto alive = lifetime();
    gameObject().setActive(true);
    // Showing is judged by layer, so only a window parked in Hiden is moved back; one already in
    // another layer stays there.
    if (!IsShowing() && mgr) mgr->SetViewParent(this, defaultLayer);
    if (onShowing.empty()) co_return;
    co_await fsm->FireAnyAsync(Trigger::Show, false, false);
    co_await settled(alive);
    if (alive.expired()) co_return;
    // The state is read again because a close queued during the show may have won; "showed" is
    // then left out.
    if (fsm->State() == State::Showed) notify(onShowed, "showed");
}

engine::Task<> UIMain::CloseOrRemove(bool isToRemove) {
    auto alive = lifetime();
    if (!onClosing.empty()) {
        co_await fsm->FireAnyAsync(Trigger::Close, false, false);
        co_await settled(alive);
        if (alive.expired()) co_return;
    }
    // Closing moves the window to the Hiden layer without deactivating its object. With isToRemove
    // set, the layer stays and "closed" is not sent.
    if (fsm->State() == State::Closed && !isToRemove) {
        if (mgr) mgr->SetViewParent(this, EWindowLayer::Hiden);
        notify(onClosed, "closed");
    }
}

void UIMain::AddSub(IUISub* uiComp) {
    if (!uiComp) return;
    // The key is the panel's most derived type, so a window takes one panel per class and refuses
    // a second.
    std::type_index type(typeid(*uiComp));
    if (_compDict.count(type)) {
        auto* c = dynamic_cast<engine::Component*>(uiComp);
        Log::Error("已经存在 " + std::string(c ? c->typeName() : type.name()));
        return;
    }
    uiComp->setMain(this);
    // Each handler holds a raw pointer and is keyed by it, so a panel must go through RemoveSub
    // before it is destroyed, as UISub::onDestroy does.
    onShowing.add(uiComp, [uiComp] { uiComp->OnShowing(); });
    onClosing.add(uiComp, [uiComp] { uiComp->OnClosing(); });
    onClosed.add(uiComp, [uiComp] { uiComp->OnClosed(); });
    onShowed.add(uiComp, [uiComp] { uiComp->OnShowed(); });
    _compDict[type] = uiComp;
    if (auto* sub = dynamic_cast<UISub*>(uiComp)) uisubList.push_back(sub);
}

void UIMain::RemoveSub(IUISub* comp) {
    if (!comp) return;
    auto it = _compDict.find(std::type_index(typeid(*comp)));
    if (it == _compDict.end()) return;
    IUISub* registeredSub = it->second;
    onShowing.remove(registeredSub);
    onClosing.remove(registeredSub);
    onClosed.remove(registeredSub);
    onShowed.remove(registeredSub);
    _compDict.erase(it);
    std::erase_if(uisubList,
                  [registeredSub](UISub* s) { return static_cast<IUISub*>(s) == registeredSub; });
}

bool UIMain::TryGetSub(IUISub*& t) {
    // Picks the first entry in type_index order, which is unrelated to the order in which panels
    // were added.
    t = _compDict.empty() ? nullptr : _compDict.begin()->second;
    return t != nullptr;
}

}  // namespace Vorn
