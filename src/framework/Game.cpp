#include "framework/Game.h"

#include "engine/RunState.h"
#include "framework/MonoSingleton.h"
#include "services/LoaderMgr.h"

Game* Game::Instance() {
    // The registry belongs to one run: the engine's shutdown forgets it.
    static const bool forgottenEachRun = (engine::RunState::addReset(&Game::ResetStatics), true);
    (void)forgottenEachRun;
    if (applicationIsQuitting) return nullptr;
    // The mutex is recursive, so code that addComponent runs below may call Instance again on this
    // thread without deadlocking.
    std::lock_guard lock(_lock);
    if (!_instance) {
        engine::World& world = engine::World::current();
        _instance = engine::Ref<Game>(world.findObjectOfType<Game>());
        if (!_instance && world.findObjectsOfType<Game>().size() < 2) {
            engine::GameObject* object =
                world.createObject("(singleton) " + std::string(Vorn::TypeName<Game>::fullName()));
            _instance = engine::Ref<Game>(object->addComponent<Game>());
            world.dontDestroyOnLoad(object);
        }
    }
    return _instance.get();
}

bool Game::Exists() {
    std::lock_guard lock(_lock);
    return !applicationIsQuitting && _instance;
}

void Game::StartFailed() {
    std::lock_guard lock(_lock);
    applicationIsQuitting = true;
}

void Game::AddMgr(Vorn::Type t, Vorn::ISingleton* obj) {
    if (applicationIsQuitting) return;
    Game* game = Instance();
    if (!game) return;
    Entry* existing = nullptr;
    // The first registration wins: for a known key the new object is ignored and the old entry
    // stays.
    if (!game->beginAdd(t, &existing)) return;
    game->commitAdd(t, obj);
}

bool Game::beginAdd(Vorn::Type t, Entry** existing) {
    // The key is the short name, so two types that share one also share an entry, even if their
    // full names differ.
    auto it = mgrDict_.find(std::string(t.shortName));
    if (it != mgrDict_.end()) {
        Log::Debug("mgr exist : " + std::string(t.fullName));
        *existing = &it->second;
        return false;
    }
    Log::Test("add mgr : " + std::string(t.fullName));
    return true;
}

void Game::commitAdd(Vorn::Type t, Vorn::ISingleton* obj) {
    Entry e;
    e.object = obj;
    if (auto* component = dynamic_cast<engine::Component*>(obj)) {
        e.isComponent = true;
        // The Ref lets Entry::get answer null once the component is destroyed, where the raw
        // pointer would dangle.
        e.component = engine::Ref<engine::Component>(component);
    }
    std::string key(t.shortName);
    mgrDict_.emplace(key, std::move(e));
    mgrNameList_.push_back(std::move(key));
}

const Game::Entry* Game::find(std::string_view key) const {
    auto it = mgrDict_.find(std::string(key));
    return it == mgrDict_.end() ? nullptr : &it->second;
}

void Game::Close() {
    std::lock_guard lock(_lock);
    if (Game* game = _instance.get()) {
        // owned_ is left alone, so plain managers made by the registry live on until the component
        // itself goes.
        game->mgrDict_.clear();
        game->mgrNameList_.clear();
    }
    _instance.reset();
}

void Game::DestroySceneObject(engine::Component& component) {
    engine::GameObject* object = component.ownerOrNull();
    if (!object) return;
    // An instance of the keyed asset system is released (and destroyed) by it;
    // everything else is destroyed directly.
    if (auto* loader = GetMgr<Vorn::LoaderMgr>(); loader && loader->ReleaseInstance(object)) return;
    object->world().destroy(object);
}

void Game::ResetStatics() {
    {
        std::lock_guard lock(_lock);
        _instance.reset();
        applicationIsQuitting = false;
    }
    dMgr = nullptr;
    isInited = false;
    onUpdate.clear();
    onFixedUpdate.clear();
    Vorn::detail::resetSingletons();
}

void Game::onDestroy() {
    // The registry's own subscriptions are not dropped: from here on every
    // registry call answers nothing.
    applicationIsQuitting = true;
}
