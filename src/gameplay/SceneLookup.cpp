#include "gameplay/SceneLookup.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "framework/Log.h"

engine::GameObject* FindSceneObject(engine::World& world, const std::string& name,
                                    const std::string& path) {
    engine::GameObject* root = nullptr;
    for (auto& r : world.roots())
        if (!r->isDestroyed() && r->name() == name) {
            root = r.get();
            break;
        }
    engine::GameObject* found = root ? root->find(path) : nullptr;
    if (!found) Log::Error("查找失败，请检查路径是否正确" + path);
    return found;
}
