#include "services/ConfigTableLoader.h"

#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/CompositeConfig.h"
#include "services/records/DropProConfig.h"
#include "services/records/DropProNumConfig.h"
#include "services/records/EncoreRecordData.h"
#include "services/records/GameCommonConfig.h"
#include "services/records/LevelConfig.h"
#include "services/records/LevelData.h"
#include "services/records/LevelParConfig.h"
#include "services/records/NumExpansionConfig.h"
#include "services/records/PlayerData.h"
#include "services/records/RemoteConfig.h"
#include "services/records/StringLocalizationConfig.h"

namespace Vorn {

namespace {

using Json = nlohmann::json;
using Reader = std::function<std::shared_ptr<ConfigSO<>>(
    const Json& configs, const std::string& source, const std::string& configType)>;

template <typename Table>
std::shared_ptr<ConfigSO<>> readRecords(const Json& configs, const std::string& source,
                                        const std::string& configType) {
    using T = typename std::remove_reference_t<decltype(*std::declval<Table&>().configs.front())>;
    const auto& fields = engine::fieldsOf<T>().entries();
    auto table = std::make_shared<Table>();
    // The table answers to its authored configType, right or wrong.
    table->configType = configType;
    table->configs.reserve(configs.size());
    for (size_t i = 0; i < configs.size(); ++i) {
        const Json& item = configs[i];
        const std::string where = source + ": record " + std::to_string(i);
        if (!item.is_object())
            throw ConfigTableError(where + ": expected an object, found " +
                                   std::string(item.type_name()));
        auto record = std::make_shared<T>();
        engine::ReadContext ctx;
        ctx.file = "config table " + source;
        ctx.objectPath = "record " + std::to_string(i);
        for (auto it = item.begin(); it != item.end(); ++it) {
            const auto* entry = [&]() -> const typename engine::FieldSet<T>::Entry* {
                for (auto& e : fields)
                    if (e.name == it.key()) return &e;
                return nullptr;
            }();
            if (!entry) {
                engine::EngineLog::warning(where + ": unknown field '" + it.key() + "' is ignored");
                continue;
            }
            ctx.field = entry->name;
            if (it->is_string() &&
                it->get_ref<const std::string&>().size() > ConfigTableLoader::kMaxTextBytes)
                throw ConfigTableError(where + ": field '" + entry->name + "': a text of " +
                                       std::to_string(it->get_ref<const std::string&>().size()) +
                                       " bytes, more than the " +
                                       std::to_string(ConfigTableLoader::kMaxTextBytes) +
                                       " a text may have");
            try {
                entry->read(*record, it.value(), ctx);
            } catch (const engine::TemplateError& e) {
                throw ConfigTableError(e.what());
            }
        }
        table->configs.push_back(std::move(record));
    }
    return table;
}

const std::unordered_map<std::string_view, Reader>& readers() {
    using namespace Brisko::Common::Utls;
    static const std::unordered_map<std::string_view, Reader> all = {
        {"BeatLevelConfig", &readRecords<BeatLevelConfig_ConfigSO>},
        {"CompositeConfig", &readRecords<CompositeConfig_ConfigSO>},
        {"DropProConfig", &readRecords<DropProConfig_ConfigSO>},
        {"DropProNumConfig", &readRecords<DropProNumConfig_ConfigSO>},
        {"EncoreRecordData", &readRecords<EncoreRecordData_ConfigSO>},
        {"GameCommonConfig", &readRecords<GameCommonConfig_ConfigSO>},
        {"LevelConfig", &readRecords<LevelConfig_ConfigSO>},
        {"LevelData", &readRecords<LevelData_ConfigSO>},
        {"LevelParConfig", &readRecords<LevelParConfig_ConfigSO>},
        {"NumExpansionConfig", &readRecords<NumExpansionConfig_ConfigSO>},
        {"PlayerData", &readRecords<PlayerData_ConfigSO>},
        {"RemoteConfig", &readRecords<RemoteConfig_ConfigSO>},
        {"StringLocalizationConfig", &readRecords<StringLocalizationConfig_ConfigSO>},
    };
    return all;
}

}  // namespace

// The names come in the map's unspecified order; sort them if the order matters.
std::vector<std::string_view> ConfigTableLoader::RecordTypes() {
    std::vector<std::string_view> out;
    for (auto& [name, reader] : readers()) out.push_back(name);
    return out;
}

std::shared_ptr<ConfigSO<>> ConfigTableLoader::Read(std::string_view text,
                                                    const std::string& source,
                                                    std::string_view fileStem) {
    Json doc;
    if (text.size() > kMaxTableBytes)
        throw ConfigTableError(source + ": it is " + std::to_string(text.size() >> 20) +
                               " MB, more than the " + std::to_string(kMaxTableBytes >> 20) +
                               " MB a table may have");
    if (std::string deep = engine::jsonDepthError(text); !deep.empty())
        throw ConfigTableError(source + ": not valid JSON: " + deep);
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // A syntax error, or a number no JSON reader can hold (1e400).
        throw ConfigTableError(source + ": not valid JSON: " + engine::jsonErrorText(e));
    } catch (const std::bad_alloc&) {
        throw ConfigTableError(source + ": not enough memory to read it");
    }
    if (!doc.is_object())
        throw ConfigTableError(source + ": expected a table object, found " +
                               std::string(doc.type_name()));
    auto type = doc.find("configType");
    if (type == doc.end()) throw ConfigTableError(source + ": missing configType");
    if (!type->is_string()) throw ConfigTableError(source + ": configType is not a string");
    auto configs = doc.find("configs");
    if (configs == doc.end()) throw ConfigTableError(source + ": missing configs");
    if (!configs->is_array()) throw ConfigTableError(source + ": configs is not an array");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "configType" && it.key() != "configs" && it.key() != "comment")
            engine::EngineLog::warning(source + ": unknown field '" + it.key() + "' is ignored");

    const std::string configType = type->get<std::string>();
    const auto& all = readers();
    auto reader = all.find(configType);
    if (reader == all.end()) {
        reader = all.find(fileStem);
        if (reader == all.end())
            throw ConfigTableError(source + ": configType '" + configType +
                                   "' names no record type");
        engine::EngineLog::warning(source + ": configType '" + configType +
                                   "' names no record type; the records are read as " +
                                   std::string(fileStem) + ", and no lookup will find the table");
    }
    auto table = reader->second(*configs, source, configType);
    table->setSource(source);
    return table;
}

}  // namespace Vorn
