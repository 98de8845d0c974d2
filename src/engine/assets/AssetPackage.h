#pragma once
// AssetPackage: a bundle of resources loaded together from one folder of the
// resource store, with asynchronous requests for the package and for assets in
// it. Requests are done on a later frame (KeyedAssets::tick).
//
//   auto open = engine::AssetPackage::loadFromFolderAsync("_Audio");
//   ... once open->isDone: auto pkg = std::dynamic_pointer_cast<engine::AssetPackage>(open->asset);
//   auto clip = pkg->loadAssetAsync("click");

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"

namespace engine {

// A package request; `asset` is the package or the asset asked for, null when
// there was nothing to load.
struct PackageRequest {
    bool isDone = false;
    std::shared_ptr<Asset> asset;
    std::vector<std::function<void(PackageRequest&)>> completed;
};

class AssetPackage : public Asset {
  public:
    // Every asset directly in `folder`; the request yields null for a folder
    // with no loadable assets.
    static std::shared_ptr<PackageRequest> loadFromFolderAsync(std::string folder);

    const std::string& folder() const { return folder_; }
    // The asset by file name without extension, or nullptr.
    std::shared_ptr<Asset> loadAsset(std::string_view name) const;
    std::shared_ptr<PackageRequest> loadAssetAsync(std::string name) const;
    std::vector<std::string> assetNames() const;

  private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
};

}  // namespace engine
