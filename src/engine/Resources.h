#pragma once
// Resources: the resource store rooted at the assets folder. Assets are loaded
// by path without extension ("Levels/3", "_UI/主界面"), cached, and may be
// requested asynchronously (done on a later frame). Nothing outside the root is
// ever read: absolute names, names that climb out with "..", and symbolic links
// that point outside are refused with an error line.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Asset.h"

namespace engine {

// An asynchronous load; `isDone` turns true on a later frame.
struct ResourceRequest {
    bool isDone = false;
    std::shared_ptr<Asset> asset;
    std::string path;
    std::vector<std::function<void(ResourceRequest&)>> completed;
};

class Resources {
  public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    static Resources& instance();

    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }
    // Loaders by file extension (".json", ".wav", ".png", ...). JSON templates and
    // texts are built in.
    void addLoader(std::string extension, Loader loader);

    // The asset at `path`, or nullptr (with an error line naming the file and the
    // fault) when it is missing or malformed.
    std::shared_ptr<Asset> load(std::string_view path);
    template <typename T>
    std::shared_ptr<T> load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(load(path));
    }
    // Every asset directly in `folder`, by file name order.
    std::vector<std::shared_ptr<Asset>> loadAll(std::string_view folder);
    std::shared_ptr<ResourceRequest> loadAsync(std::string_view path);
    // Completes requests made before this frame; called by the frame loop.
    void tick();
    void clearCache() { cache_.clear(); }
    bool exists(std::string_view path) const { return !findFile(path).empty(); }
    // Why `path` names nothing the store may read, or empty when it may: every
    // name is resolved inside the root, after normalisation and with symbolic
    // links followed; an absolute name or one that leads outside is refused.
    std::string refusal(std::string_view path) const;

  private:
    std::filesystem::path findFile(std::string_view path) const;
    // The canonical form of an existing `file` when it lies inside the root.
    std::filesystem::path inside(const std::filesystem::path& file) const;
    std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, const std::string& key);

    std::filesystem::path root_ = "assets";
    std::filesystem::path canonicalRoot_;
    std::unordered_map<std::string, Loader> loaders_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    std::vector<std::shared_ptr<ResourceRequest>> pending_;
};

// Reads a whole file; throws std::runtime_error naming it on failure.
std::string readTextFile(const std::filesystem::path& file);

}  // namespace engine
