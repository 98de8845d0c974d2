/*
 * Keeps the process-wide list of enabled backdrop caches: enabling adds an object once, and
 * disabling or destroying it takes it out.
 */
#include "engine/render/BackdropCache.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<BackdropCache*>& registry() {
    // Function-local, so the list exists by its first use, whatever the order of static
    // initialization.
    static std::vector<BackdropCache*> caches;
    return caches;
}
}  // namespace

const std::vector<BackdropCache*>& BackdropCache::all() {
    return registry();
}

void BackdropCache::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

BackdropCache::~BackdropCache() {
    BackdropCache::onDisable();
}

void BackdropCache::onDisable() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
