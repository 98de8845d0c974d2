#pragma once
// Resources: the resource store rooted at the assets folder. Assets are loaded
// by path without extension ("Levels/3", "_UI/主界面"), cached, and may be
// requested asynchronously (done on a later frame). Nothing outside the root is
// ever read: absolute names, names that climb out with "..", and symbolic links
// that point outside are refused with an error line. Only regular files are read,
// and no more of one than a bound, so a name that leads to a device, a FIFO or a
// folder, or a file grown huge, is an error instead of a hang or an exhausted
// memory.

#include <cstddef>
#include <cstdint>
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

// What a folder's files must be, for folders whose files the game builds a lot
// from (levels): no bigger than `maxBytes`, JSON templates, and passing `check`
// on the parsed JSON before anything is built from them.
struct FolderRules {
    std::size_t maxBytes = 0;
    // Empty when the parsed file may be built, else why not (naming the object
    // and the field where there is one; the caller adds the file).
    std::function<std::string(const Json&)> check;
};

class Resources {
  public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    // Bytes any one resource file may have, where its folder has no rules.
    // The largest shipped file has 216 KB.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    static Resources& instance();

    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }
    // Loaders by file extension (".json", ".wav", ".png", ...). JSON templates and
    // texts are built in.
    void addLoader(std::string extension, Loader loader);
    // Rules for every file under `folder` ("Levels"), at any depth.
    void setFolderRules(std::string folder, FolderRules rules);

    // The asset at `path`, or nullptr (with an error line naming the file and the
    // fault) when it is missing or malformed. With `why`, the reason is given back
    // for the caller to report instead: the file and what is wrong with it (the
    // parse position of bad JSON), or that nothing of that name is there.
    std::shared_ptr<Asset> load(std::string_view path, std::string* why = nullptr);
    template <typename T>
    std::shared_ptr<T> load(std::string_view path, std::string* why = nullptr) {
        auto asset = load(path, why);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed && why)
            *why = "resource '" + std::string(path) + "' (" + asset->source() +
                   ") is not of the kind asked for";
        return typed;
    }
    // Every asset directly in `folder`, by file name order.
    std::vector<std::shared_ptr<Asset>> loadAll(std::string_view folder);
    std::shared_ptr<ResourceRequest> loadAsync(std::string_view path);
    // Completes requests made before this frame; called by the frame loop.
    void tick();
    void clearCache() {
        cache_.clear();
        refused_.clear();
    }
    bool exists(std::string_view path) const { return !findFile(path).empty(); }
    // `text` with the files inside the assets folder named from there
    // ("Levels/3.json"), for a message shown to a player.
    std::string insideNames(std::string text) const;
    // Why the name `path` cannot name a resource, by its text alone (absolute, a NUL
    // byte, climbing out with ".."), or empty; reads nothing from the disk.
    std::string nameRefusal(std::string_view path) const;
    // Why `path` names nothing the store may read, or empty when it may: every
    // name is resolved inside the root, after normalisation and with symbolic
    // links followed; an absolute name or one that leads outside is refused.
    std::string refusal(std::string_view path) const;

  private:
    std::filesystem::path findFile(std::string_view path) const;
    // Why nothing readable answers to `path`: the refusal, a candidate file that
    // is no regular file (a folder, a FIFO), or that there is none.
    std::string missing(std::string_view path) const;
    const FolderRules* rulesFor(std::string_view key) const;
    // The canonical form of an existing `file` when it lies inside the root.
    std::filesystem::path inside(const std::filesystem::path& file) const;
    std::shared_ptr<Asset> loadFile(const std::filesystem::path& file, const std::string& key,
                                    std::string* why);
    // The failed load of `key` from `file`: logged, or given back in `why`.
    static std::shared_ptr<Asset> failed(const std::string& key, const std::filesystem::path& file,
                                         const std::string& what, std::string* why);

    std::filesystem::path root_ = "assets";
    std::filesystem::path canonicalRoot_;
    std::unordered_map<std::string, Loader> loaders_;
    std::vector<std::pair<std::string, FolderRules>> rules_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    // Files of a folder with rules found unusable, by key, with the file's size and
    // time of change: the same file is refused again without being read again.
    struct Refused {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type changed;
        std::string what;
    };
    std::unordered_map<std::string, Refused> refused_;
    std::vector<std::shared_ptr<ResourceRequest>> pending_;
};

// Reads a whole regular file of at most `maxBytes`; throws std::runtime_error
// naming it on failure, on a file that is no regular file (a folder, a FIFO, a
// device, also through a link) and on a bigger one. Never blocks on a FIFO.
std::string readTextFile(const std::filesystem::path& file,
                         std::size_t maxBytes = Resources::kMaxFileBytes);

// What kind of file `file` is when it is no regular file ("a folder", "a FIFO",
// "a character device", ..., with the target of a link), or empty when it is
// one or does not exist.
std::string notRegularFile(const std::filesystem::path& file);

// A parse error of the JSON library as a reader says it: "parse error at line
// 1, column 5: ...", without the library's own error code.
std::string jsonErrorText(const std::exception& e);

}  // namespace engine
