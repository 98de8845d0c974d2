/*
 * Fulfils folder and single-asset requests from work queued on KeyedAssets, so a caller holds its
 * request, and can add callbacks, before it is done.
 */
#include "engine/assets/AssetPackage.h"

#include "engine/Resources.h"
#include "engine/assets/KeyedAssets.h"

namespace engine {

namespace {
// Result and flag are set first, because callbacks read them from r. The list is moved out so that
// a callback may push onto r.completed without disturbing the loop.
void complete(PackageRequest& r, std::shared_ptr<Asset> asset) {
    r.asset = std::move(asset);
    r.isDone = true;
    auto callbacks = std::move(r.completed);
    r.completed.clear();
    for (auto& cb : callbacks) cb(r);
}
}  // namespace

std::shared_ptr<PackageRequest> AssetPackage::loadFromFolderAsync(std::string folder) {
    auto req = std::make_shared<PackageRequest>();
    KeyedAssets::instance().schedule([req, folder = std::move(folder)] {
        auto assets = Resources::instance().loadAll(folder);
        if (assets.empty()) return complete(*req, nullptr);
        auto pkg = std::make_shared<AssetPackage>();
        pkg->folder_ = folder;
        pkg->setName(folder);
        // Among assets that share a name, the last one stays.
        for (auto& a : assets) pkg->assets_[a->name()] = a;
        complete(*req, pkg);
    });
    return req;
}

std::shared_ptr<Asset> AssetPackage::loadAsset(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second;
}

std::shared_ptr<PackageRequest> AssetPackage::loadAssetAsync(std::string name) const {
    auto req = std::make_shared<PackageRequest>();
    // The lookup happens now, so the queued work needs no reference to the package.
    KeyedAssets::instance().schedule([req, found = loadAsset(name)] { complete(*req, found); });
    return req;
}

std::vector<std::string> AssetPackage::assetNames() const {
    std::vector<std::string> out;
    for (auto& [name, asset] : assets_) out.push_back(name);
    return out;
}

}  // namespace engine
