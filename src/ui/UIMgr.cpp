#include "ui/UIMgr.h"

#include "engine/EventLog.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/async/CompletionSource.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "services/LoaderMgr.h"
#include "ui/UIMain.h"

namespace Vorn {

void UIMgr::onAwake() {
    MonoSingleton::onAwake();
    engine::World& world = gameObject().world();
    if (auto tagged = world.findWithTag("MainCamera"); !tagged.empty())
        cam = engine::Ref<engine::GameObject>(tagged[0]);
    Root = engine::Ref<engine::GameObject>(world.find("UI"));
}

UIMain* UIMgr::registered(const std::string& uiType) {
    auto it = uiDict.find(uiType);
    if (it == uiDict.end()) return nullptr;
    if (UIMain* m = it->second.get()) return m;
    // The window was destroyed (a scene change): forget it so it can be made again.
    uiDict.erase(it);
    // This sweeps every dead entry out of the list, while the map loses just the name asked for.
    std::erase_if(uiList, [](const engine::Ref<UIMain>& r) { return !r; });
    return nullptr;
}

UIMain* UIMgr::AddUIMain(UIMain* main, EWindowLayer layer, const std::string& uiType) {
    if (!main || main->isDestroyed()) return main;
    // The first live window keeps the name. A second one is still placed in its layer but cannot
    // be reached by name.
    if (registered(uiType)) {
        Log::Debug("uimgr:create :exist " + uiType);
    } else {
        uiDict[uiType] = engine::Ref<UIMain>(main);
        uiList.emplace_back(main);
    }
    SetViewParent(main, layer);
    return main;
}

// The name is taken by value because the coroutine goes on using it after the caller's string may
// be gone.
engine::Task<UIMain*> UIMgr::CreateMain(std::string uiType) {
    if (uiType.empty()) co_return nullptr;
    auto alive = lifetime();
    UIMain* window = registered(uiType);
    if (window) {
        Log::Test("uimgr:create :exist " + uiType);
    } else if (auto pending = loading_.find(uiType); pending != loading_.end()) {
        // Asked again while its template is still loading: the one window that load makes.
        window = co_await pending->second.task();
    } else {
        window = co_await load(uiType);
    }
    if (alive.expired() || !window) co_return nullptr;
    SetViewParent(window, window->defaultLayer);
    engine::Ref<UIMain> ref(window);
    co_await window->Show();
    co_return ref.get();
}

engine::Task<UIMain*> UIMgr::load(std::string uiType) {
    auto* loader = Game::GetMgr<LoaderMgr>();
    if (!loader)
        throw engine::InvalidOperation("window " + uiType +
                                       " cannot be created: no asset loader is registered");
    engine::CompletionSource<UIMain*> done;
    // Entered before the first wait, so a request arriving during the load finds it and does not
    // build a second window.
    loading_.emplace(uiType, done);
    auto alive = lifetime();
    UIMain* window = nullptr;
    try {
        engine::GameObject* object = co_await loader->Instantiate("_UI/" + uiType);
        if (alive.expired()) {
            // The manager went with its scene while the window was loading.
            done.trySetResult(static_cast<UIMain*>(nullptr));
            co_return nullptr;
        }
        window = object ? object->getComponent<UIMain>() : nullptr;
        if (!window) {
            // An object without a UIMain is of no use here and would otherwise stay in the scene.
            if (object) gameObject().world().destroyImmediate(object);
            throw engine::InvalidOperation("window template _UI/" + uiType + " carries no UIMain");
        }
    } catch (...) {
        // Erased before the waiters are woken, so one that asks again starts a new load instead of
        // joining the failed one. If the manager is gone, the map is gone too and must not be
        // touched.
        if (!alive.expired()) loading_.erase(uiType);
        done.trySetException(std::current_exception());
        throw;
    }
    loading_.erase(uiType);
    // Created by the manager, the window shows itself rather than closing before its first frame.
    window->awakeHideen = false;
    engine::EventLog::write("window", uiType, {{"notification", "create"}});
    done.trySetResult(window);
    co_return window;
}

engine::Task<UIMain*> UIMgr::Show(std::string uiType) {
    // Unlike CreateMain, this does not load: a name with no live window is logged and gives null.
    UIMain* window = registered(uiType);
    if (!window) {
        Log::Error("SHow() : 不存在UI " + uiType);
        co_return nullptr;
    }
    engine::Ref<UIMain> ref(window);
    co_await window->Show();
    co_return ref.get();
}

engine::Task<> UIMgr::Close(std::string uiType, bool isToRemove) {
    UIMain* window = registered(uiType);
    if (!window) co_return;
    if (!isToRemove && closeAtOnceFrame_ == engine::Time::frameCount())
        SetViewParent(window, EWindowLayer::Hiden);
    co_await window->CloseOrRemove(isToRemove);
}

void UIMgr::CloseAtOnceThisFrame() {
    closeAtOnceFrame_ = engine::Time::frameCount();
}

void UIMgr::SetViewParent(UIMain* ui, EWindowLayer layer) {
    if (!ui) return;
    auto index = static_cast<size_t>(layer);
    // The layer's value is the index into layersList. With no root at that index the parent stays
    // as it is, yet currentLayer is still updated, so IsShowing() follows the request either way.
    engine::GameObject* root = index < layersList.size() ? layersList[index].get() : nullptr;
    if (root) ui->gameObject().setParent(root, false);
    ui->currentLayer = layer;
}

// Drops the window from both tables before destroying its object, so the name is free at once. No
// closing phase is run; call Close first if the panels should hear one.
void UIMgr::Remove(const std::string& uiType) {
    UIMain* window = registered(uiType);
    if (!window) return;
    std::erase_if(uiList, [window](const engine::Ref<UIMain>& r) { return r.get() == window; });
    uiDict.erase(uiType);
    gameObject().world().destroy(&window->gameObject());
}

UIMain* UIMgr::Get(const std::string& uiType) const {
    auto it = uiDict.find(uiType);
    // Being const, this leaves a dead entry in place and returns null for it.
    return it == uiDict.end() ? nullptr : it->second.get();
}

}  // namespace Vorn
