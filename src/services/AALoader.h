#pragma once
// AALoader: templates and assets from the keyed asset system. Its failures are
// not errors of the task: a failed operation yields nothing.

#include "services/ILoader.h"

namespace Vorn {

class AALoader : public ILoader {
  public:
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::GameObject* parent,
                                                       bool isWorldPos, bool trackHandle) override;
    engine::Task<engine::GameObject*> InstantiateAsync(std::string key, engine::Vec3 position,
                                                       engine::Quaternion rotation,
                                                       engine::GameObject* parent,
                                                       bool trackHandle) override;

  protected:
    engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(std::string key,
                                                                TypeCheck isT) override;
};

}  // namespace Vorn
