/*
 * Loads a folder of tables into a list in store order and a map by authored configType, then
 * answers lookups through that map. Loading parses and checks each table before any is registered.
 * The lookups differ in how they treat an absent table: those built on require throw, while TryGet
 * returns false.
 */
#include "services/ConfigMgr.h"

#include <algorithm>

#include "engine/Resources.h"
#include "framework/Log.h"
#include "services/ConfigTableLoader.h"

namespace Vorn {

void ConfigMgr::onAwake() {
    MonoSingleton::onAwake();
    LoadConfigs(kFolder);
}

void ConfigMgr::LoadConfigs(std::string_view folder) {
    // The old tables go first, so a load that throws does not bring them back.
    allConfig.clear();
    configArr.clear();
    for (auto& asset : engine::Resources::instance().loadAll(folder)) {
        auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
        // Worked out before the type test so that the error below can name the asset.
        std::string source =
            asset->source().empty() ? std::string(folder) + "/" + asset->name() : asset->source();
        if (!text) throw ConfigTableError(source + ": not a text asset");
        auto table = ConfigTableLoader::Read(text->text(), source, asset->name());
        table->CheckIds();
        configArr.push_back(std::move(table));
    }
    Log::Debug("Configs count: " + std::to_string(configArr.size()));
    // AddConfig may append to configArr, which would invalidate this loop; it does not here
    // because each table is already in the list.
    for (auto& table : configArr) AddConfig(table);
}

void ConfigMgr::AddConfig(std::shared_ptr<ConfigSO<>> table) {
    if (!table) return;
    std::string key(table->ConfigType());
    // emplace keeps the earlier table on a clash, so the message can name both sources.
    auto [it, added] = allConfig.emplace(key, table);
    if (!added)
        throw engine::DuplicateKey("two config tables have the configType '" + key +
                                   "': " + it->second->source() + " and " + table->source());
    // Reached with a new table only when AddConfig is called from outside LoadConfigs.
    if (std::find(configArr.begin(), configArr.end(), table) == configArr.end())
        configArr.push_back(table);
}

// Collects every gap before throwing, so one start reports them all. A table read as LevelConfig
// but authored as "LevelConfg" is not found by name, yet its RecordType still matches and it is
// named as the likely cause.
void ConfigMgr::RequireTables(const std::vector<Type>& types) const {
    std::string missing;
    for (const Type& type : types) {
        if (find(type.shortName)) continue;
        missing += (missing.empty() ? "" : "; ") + std::string("no table holds ") +
                   std::string(type.shortName) + " records";
        for (const auto& table : configArr)
            if (table->RecordType().shortName == type.shortName)
                missing += " (" + table->source() + " has configType '" +
                           std::string(table->ConfigType()) + "', which names no record type)";
    }
    if (!missing.empty())
        throw ConfigTableError(std::string(kFolder) + ": " + missing +
                               "; the game cannot run without them");
}

ConfigSO<>* ConfigMgr::find(std::string_view shortName) const {
    auto it = allConfig.find(std::string(shortName));
    return it == allConfig.end() ? nullptr : it->second.get();
}

// Looks up by short name but reports the full name.
ConfigSO<>& ConfigMgr::require(Type type) const {
    ConfigSO<>* table = find(type.shortName);
    if (!table)
        throw engine::KeyNotFound("ConfigComponent not found key: " + std::string(type.fullName));
    return *table;
}

ConfigPtr ConfigMgr::Get(Type type, int32_t id) {
    // The result flag can be dropped because TryGetById sets the record to null when the id is
    // absent.
    ConfigPtr config;
    require(type).TryGetById(id, config);
    return config;
}

ConfigPtr ConfigMgr::GetOne(Type type) {
    return require(type).GetOne();
}

bool ConfigMgr::TryGet(Type type, int32_t id, ConfigPtr& config) {
    config = nullptr;
    ConfigSO<>* table = find(type.shortName);
    if (!table) return false;
    return table->TryGetById(id, config);
}

std::vector<ConfigPtr> ConfigMgr::GetAll(Type type) {
    return require(type).GetAll();
}

}  // namespace Vorn
