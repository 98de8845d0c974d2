#pragma once
// ResLoader: templates and assets from the resource store, by path.

#include "services/ILoader.h"

namespace Vorn {

class ResLoader : public ILoader {
  public:
    // Fails with NullReference when the store has no template at `key`.
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::GameObject* parent,
                                                       bool isWorldPos, bool trackHandle) override;
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::Vec3 position,
                                                       engine::Quaternion rotation,
                                                       engine::GameObject* parent,
                                                       bool trackHandle) override;

  protected:
    // Nothing for a missing path; InvalidCast for an asset of another type.
    engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(std::string key,
                                                                TypeCheck isT) override;
};

}  // namespace Vorn
