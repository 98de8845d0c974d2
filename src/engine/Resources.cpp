#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

namespace fs = std::filesystem;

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
    cache_.clear();
}

void Resources::addLoader(std::string extension, Loader loader) {
    loaders_[std::move(extension)] = std::move(loader);
}

fs::path Resources::findFile(std::string_view path) const {
    fs::path base = root_ / fs::u8path(std::string(path));
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base;
    static const char* const kBuiltIn[] = {".json", ".txt"};
    for (const char* ext : kBuiltIn) {
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
    }
    for (auto& [ext, loader] : loaders_) {
        (void)loader;
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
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
    if (file.empty()) return nullptr;
    return loadFile(file, key);
}

std::vector<std::shared_ptr<Asset>> Resources::loadAll(std::string_view folder) {
    std::vector<std::shared_ptr<Asset>> out;
    fs::path dir = root_ / fs::u8path(std::string(folder));
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string ext = f.extension().string();
        if (ext != ".json" && ext != ".txt" && !loaders_.count(ext)) continue;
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
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& req : pending) {
        req->asset = load(req->path);
        req->isDone = true;
        auto callbacks = std::move(req->completed);
        for (auto& cb : callbacks) cb(*req);
    }
}

}  // namespace engine
