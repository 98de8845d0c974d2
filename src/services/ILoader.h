#pragma once
// ILoader: where the asset loader takes templates and assets from. LoaderMgr
// calls through it; ResLoader reads the resource store, AALoader the keyed
// asset system.

#include <functional>
#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/async/Task.h"

namespace Vorn {

class ILoader {
  public:
    // Whether a loaded asset is of the type the caller asked for.
    using TypeCheck = std::function<bool(const engine::Asset&)>;

    virtual ~ILoader() = default;

    // A new object made from the template `key`, under `parent` (nullptr: the
    // scene root). With isWorldPos the template's placement is its world placement.
    virtual engine::Task<engine::GameObject*> InstantiateAsync(std::string key,
                                                               engine::GameObject* parent,
                                                               bool isWorldPos,
                                                               bool trackHandle) = 0;
    virtual engine::Task<engine::GameObject*> InstantiateAsync(std::string key,
                                                               engine::Vec3 position,
                                                               engine::Quaternion rotation,
                                                               engine::GameObject* parent,
                                                               bool trackHandle) = 0;

    // The asset `key` as a T; nothing when there is none.
    template <typename T>
    engine::Task<std::shared_ptr<T>> LoadAsync(std::string key) {
        auto asset = co_await LoadAssetAsync(std::move(key), [](const engine::Asset& a) {
            return dynamic_cast<const T*>(&a) != nullptr;
        });
        co_return std::dynamic_pointer_cast<T>(asset);
    }

  protected:
    // The typed load behind LoadAsync; `isT` says whether an asset is of the
    // type asked for, since each store answers a wrong type in its own way.
    virtual engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(std::string key,
                                                                        TypeCheck isT) = 0;
};

}  // namespace Vorn
