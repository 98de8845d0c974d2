/*
 * Turns resource names relative to a root folder into shared assets, with one cache keyed by name.
 * A request passes through a cache lookup, a file search that also tries extensions, and a check
 * that the real file lies under the root; then a registered loader or the built-in JSON and text
 * handling builds the asset. Queued requests take the same path, but only when tick() runs. Set
 * the root first, since names resolve against it and changing it empties the cache.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, with no newline translation. An empty file yields an
// empty string; failure to open or read throws, which loadFile() turns into a log entry and a null
// result.
std::string readTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw std::runtime_error(file.string() + ": read error");
    return out.str();
}

Resources& Resources::instance() {
    static Resources store;
    return store;
}

void Resources::setRoot(fs::path root) {
    root_ = std::move(root);
    std::error_code ec;
    // weakly_canonical accepts a folder that does not exist yet. If resolving fails, the fallback
    // is a purely lexical absolute path.
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    if (ec) canonicalRoot_ = fs::absolute(root_, ec).lexically_normal();
    // Keys are relative to the root, so old entries could answer for different files under the new
    // one. Assets already handed out live on through their shared pointers.
    cache_.clear();
}

namespace {

// Compares whole path components, not characters: against root /a/assets, /a/assets2/x becomes
// ../assets2/x and is rejected, though a string prefix test would accept it. Both paths must
// already be resolved.
bool within(const fs::path& path, const fs::path& root) {
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

// Explains why a name is refused; an empty result means no objection, not that the file exists.
std::string Resources::refusal(std::string_view path) const {
    const std::string name(path);
    if (name.find('\0') != std::string::npos)
        return "resource name '" + name.substr(0, name.find('\0')) + "...' contains a NUL byte";
    const fs::path p = fs::u8path(name);
    if (p.has_root_path())
        return "resource '" + name + "' is an absolute path; resources are named inside " +
               root_.string();
    // Normalizing first lets a/../b through as b, while a/../../b becomes ../b and is refused.
    const fs::path normal = p.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
        return "resource '" + name + "' leads outside the assets folder " + root_.string();
    // The name stays inside; a symbolic link on the way may not.
    const fs::path base = root_ / p;
    // These candidates mirror the ones findFile() tries, so keep both lists in step or a rejected
    // link goes unreported.
    std::vector<std::string> exts = {"", ".json", ".txt"};
    for (auto& [ext, loader] : loaders_) exts.push_back(ext);
    std::error_code ec;
    for (const std::string& ext : exts) {
        fs::path file = base;
        file += ext;
        if (fs::is_regular_file(file, ec) && inside(file).empty())
            return "resource '" + name + "' (" + file.string() +
                   ") resolves outside the assets folder " + root_.string();
    }
    return {};
}

// Returns the fully resolved path, or an empty one if the file is missing, cannot be resolved or
// lies outside the root.
fs::path Resources::inside(const fs::path& file) const {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) return {};
    // Until setRoot() has stored a resolved root, it is worked out from root_ on each call.
    if (canonicalRoot_.empty()) {
        fs::path root = fs::weakly_canonical(fs::absolute(root_, ec), ec);
        return within(real, root) ? real : fs::path();
    }
    return within(real, canonicalRoot_) ? real : fs::path();
}

// The extension includes its dot, as it is matched against path::extension(). Registering one
// again replaces the earlier loader, and a ".json" loader overrides the built-in handling.
void Resources::addLoader(std::string extension, Loader loader) {
    loaders_[std::move(extension)] = std::move(loader);
}

fs::path Resources::findFile(std::string_view path) const {
    const std::string name(path);
    const fs::path p = fs::u8path(name);
    if (name.find('\0') != std::string::npos || p.has_root_path()) return {};
    if (const fs::path normal = p.lexically_normal(); !normal.empty() && *normal.begin() == "..")
        return {};
    fs::path base = root_ / p;
    std::error_code ec;
    auto accept = [&](const fs::path& file) {
        return fs::is_regular_file(file, ec) && !inside(file).empty();
    };
    // The exact name wins, then .json, .txt and the registered extensions. Each is appended, not
    // substituted, so "a.b" is tried as "a.b.json".
    if (accept(base)) return base;
    static const char* const kBuiltIn[] = {".json", ".txt"};
    for (const char* ext : kBuiltIn) {
        fs::path file = base;
        file += ext;
        if (accept(file)) return file;
    }
    for (auto& [ext, loader] : loaders_) {
        (void)loader;
        fs::path file = base;
        file += ext;
        if (accept(file)) return file;
    }
    return {};
}

std::shared_ptr<Asset> Resources::loadFile(const fs::path& file, const std::string& key) {
    std::string ext = file.extension().string();
    std::shared_ptr<Asset> asset;
    try {
        if (auto it = loaders_.find(ext); it != loaders_.end()) {
            asset = it->second(file);
        } else if (ext == ".json") {
            std::string text = readTextFile(file);
            // With exceptions off, malformed JSON gives a discarded value, and the file is kept as
            // plain text instead of failing.
            Json data = Json::parse(text, nullptr, false);
            if (!data.is_discarded() && data.is_object() &&
                (data.contains("root") || data.contains("roots")))
                asset = Template::fromJson(std::move(data), file.string());
            else
                asset = std::make_shared<TextAsset>(std::move(text));
        } else {
            asset = std::make_shared<TextAsset>(readTextFile(file));
        }
    } catch (const std::exception& e) {
        EngineLog::error(std::string("resource '") + key + "' (" + file.string() +
                         "): " + e.what());
        return nullptr;
    }
    // Only successes are cached, so a failed name is tried again on the next request.
    if (asset) {
        asset->setName(file.stem().string());
        asset->setSource(file.string());
        cache_[key] = asset;
    }
    return asset;
}

std::shared_ptr<Asset> Resources::load(std::string_view path) {
    std::string key(path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    fs::path file = findFile(path);
    if (file.empty()) {
        if (std::string why = refusal(path); !why.empty()) EngineLog::error(why + "; not loaded");
        return nullptr;
    }
    return loadFile(file, key);
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::string_view folder) {
    std::vector<std::shared_ptr<Asset>> out;
    if (std::string why = refusal(folder); !why.empty()) {
        EngineLog::error(why + "; not loaded");
        return out;
    }
    fs::path dir = root_ / fs::u8path(std::string(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    if (inside(dir).empty()) {
        EngineLog::error("resource folder '" + std::string(folder) +
                         "' resolves outside the assets folder " + root_.string() + "; not loaded");
        return out;
    }
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        if (!e.is_regular_file(fileEc)) continue;
        if (inside(e.path()).empty()) {
            EngineLog::error("resource file " + e.path().string() +
                             " resolves outside the assets folder " + root_.string() +
                             "; not loaded");
            continue;
        }
        files.push_back(e.path());
    }
    // Directory iteration order is unspecified; sorting makes the result order repeatable.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string ext = f.extension().string();
        if (ext != ".json" && ext != ".txt" && !loaders_.count(ext)) continue;
        // Same key form as load("folder/stem"), so both calls share one asset.
        std::string key = std::string(folder) + "/" + f.stem().string();
        if (auto it = cache_.find(key); it != cache_.end()) {
            out.push_back(it->second);
            continue;
        }
        if (auto a = loadFile(f, key)) out.push_back(a);
    }
    return out;
}

std::shared_ptr<ResourceRequest> Resources::loadAsync(std::string_view path) {
    auto req = std::make_shared<ResourceRequest>();
    req->path = std::string(path);
    pending_.push_back(req);
    return req;
}

void Resources::tick() {
    // Taking the queue first means requests added by callbacks wait for the next tick instead of
    // changing the vector being walked.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& req : pending) {
        req->asset = load(req->path);
        // Set even when loading failed, so callbacks must check asset for null.
        req->isDone = true;
        auto callbacks = std::move(req->completed);
        for (auto& cb : callbacks) cb(*req);
    }
}

}  // namespace engine
