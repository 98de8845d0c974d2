/*
 * Turns a parsed catalog into a checked entry list, then answers key lookups by scanning it. All
 * shape errors surface in fromJson, so locate works on complete entries and needs no checks of its
 * own. The same-name lookup keeps no table and asks the resource store on each call.
 */
#include "engine/assets/ResourceLocator.h"

#include <algorithm>

#include "engine/Errors.h"
#include "engine/Resources.h"

namespace engine {

namespace {
std::vector<std::string> texts(const Json& entry, const char* name, const std::string& where) {
    std::vector<std::string> out;
    auto it = entry.find(name);
    // An absent field is allowed and gives an empty list; only a present field of the wrong shape
    // throws.
    if (it == entry.end()) return out;
    if (!it->is_array())
        throw InvalidArgument(where + ": \"" + name + "\" must be an array of texts");
    for (auto& v : *it) {
        if (!v.is_string())
            throw InvalidArgument(where + ": \"" + name + "\" must be an array of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}
}  // namespace

std::shared_ptr<ContentCatalog> ContentCatalog::fromJson(const Json& j, std::string id) {
    auto c = std::make_shared<ContentCatalog>();
    // Set before the checks, since their error messages read c->id_.
    c->id_ = std::move(id);
    if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array())
        throw InvalidArgument("catalog '" + c->id_ + "': needs an \"entries\" array");
    const Json& entries = j["entries"];
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries count from zero, so the first is reported as "entry 0".
        const std::string where = "catalog '" + c->id_ + "' entry " + std::to_string(i);
        const Json& e = entries[i];
        if (!e.is_object() || !e.contains("path") || !e["path"].is_string() ||
            e["path"].get<std::string>().empty())
            throw InvalidArgument(where + ": needs a non-empty \"path\" text");
        c->entries_.push_back(
            {e["path"].get<std::string>(), texts(e, "keys", where), texts(e, "labels", where)});
    }
    return c;
}

std::vector<ResourceLocation> ContentCatalog::locate(std::string_view key) const {
    std::vector<ResourceLocation> out;
    auto has = [key](const std::vector<std::string>& v) {
        return std::find(v.begin(), v.end(), key) != v.end();
    };
    // An entry matching by both key and label is added once, but two entries sharing a path give
    // two locations.
    for (auto& e : entries_)
        if (e.path == key || has(e.keys) || has(e.labels))
            out.push_back({std::string(key), e.path});
    return out;
}

std::vector<ResourceLocation> SameNameLocator::locate(std::string_view key) const {
    if (key.empty() || !Resources::instance().exists(key)) return {};
    return {{std::string(key), std::string(key)}};
}

}  // namespace engine
