/*
 * Keeps two separate measures of a window: the machine's state says which phase it reached, and
 * the current layer says whether it is parked out of view. UIMgr writes the layer, while Show and
 * CloseOrRemove drive the machine. Both dereference fsm, so onAwake must have run before either is
 * called.
 */
#pragma once
// UIMain: the window component. A two-state machine (closed, showed) drives
// four notifications — showing, showed, closing, closed — with configurable
// delays, which the window forwards to the panels (UISub) on its object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/async/Task.h"
#include "framework/TypeName.h"
#include "framework/VornMono.h"
#include "services/MyFsm.h"
#include "ui/EWindowLayer.h"
#include "ui/NotifyList.h"
#include "ui/UIInterfaces.h"

namespace Vorn {

class UIMgr;
class UISub;

class UIMain : public VornMono, public IUIMain {
  public:
    // Any is no resting state: settled() takes it to mean that a transition is still running.
    enum class State : int32_t { Any = -1, Closed = 1, Showed = 2 };
    enum class Trigger : int32_t { Default = -1, Close = 1, Show = 2 };
    friend std::string_view describeEnum(State s) {
        return s == State::Closed ? "Closed" : s == State::Showed ? "Showed" : "Any";
    }
    friend std::string_view describeEnum(Trigger t) {
        return t == Trigger::Close ? "Close" : t == Trigger::Show ? "Show" : "Default";
    }

    UIMain();
    ~UIMain() override;

    // Notifications; each starts with one handler that does nothing.
    NotifyList onShowing, onClosing, onShowed, onClosed;

    // Non-owning, one panel per concrete type.
    std::map<std::type_index, IUISub*> _compDict;
    std::unique_ptr<MyFsm<State, Trigger>> fsm;
    // Copy of the machine's state taken on entry by OnEnterAsync; FsmState() asks the machine
    // itself.
    State _fsmState = State::Closed;
    EWindowLayer currentLayer = EWindowLayer::Still;  // 当前图层
    EWindowLayer defaultLayer = EWindowLayer::Still;  // 默认图层
    float showDelay = 0;                              // 显示用时, 0 to 2 s
    float closeDelay = 0;                             // 关闭用时, 0 to 2 s
    std::string uiType;                               // 面板名称
    int panelIndex = 0;
    bool awakeHideen = false;  // 初始关闭
    // Those panels of _compDict that derive from UISub, in order of registration.
    std::vector<UISub*> uisubList;
    // Null until onAwake, and afterwards too if no manager is registered.
    UIMgr* mgr = nullptr;

    // Stays true through the closing delay, because the move to Hiden comes after it.
    bool IsShowing() const { return currentLayer != EWindowLayer::Hiden; }
    State FsmState() const { return fsm ? fsm->State() : State::Closed; }
    const std::string& UIType();

    void AddSub(IUISub* uiComp) override;
    void RemoveSub(IUISub* comp) override;
    bool TryGetSub(IUISub*& t) override;
    template <typename T>
    bool TryGetSub(T*& t) {
        // Matches the exact class only: asking for a base class finds nothing even when a derived
        // panel is registered.
        auto it = _compDict.find(std::type_index(typeid(T)));
        t = it == _compDict.end() ? nullptr : dynamic_cast<T*>(it->second);
        return t != nullptr;
    }

    virtual engine::Task<> Show();
    virtual engine::Task<> CloseOrRemove(bool isToRemove);
    engine::Task<> OnEnterAsync();
    engine::Task<> OnActivate();
    engine::Task<> aaa();

    void onAwake() override;
    void onStart() override;

  private:
    // Upper bound for settled(): 600 frames are ten seconds at 60 frames per second.
    static constexpr int kSettleFrames = 600;
    engine::Task<> settled(std::weak_ptr<void> alive);
    void notify(const NotifyList& list, std::string_view notification);
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::UIMain, "Vorn.UIMain")
