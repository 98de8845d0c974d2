#pragma once
// ConfigMgr: the configuration tables of the game. Every table of the resource
// folder "_Configs" is loaded when the manager is created; afterwards records
// are looked up by record type: one by id, the first, or all in authored order.
//
// The untyped forms take the record type as a Vorn::Type value: tables are keyed
// by the type's short name, and the full name is what a missing table reports,
// so the value carries both and no registry of record types is needed.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Errors.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "services/ConfigSO.h"
#include "services/IConfig.h"

namespace Vorn {

class ConfigMgr : public MonoSingleton<ConfigMgr> {
  public:
    static constexpr std::string_view kFolder = "_Configs";

    // Every table loaded, in the order the resource store listed them.
    std::vector<std::shared_ptr<ConfigSO<>>> configArr;
    // Each loaded table under its ConfigType.
    std::unordered_map<std::string, std::shared_ptr<ConfigSO<>>> allConfig;

    ConfigMgr() = default;
    ConfigMgr(const ConfigMgr& other) : MonoSingleton(other) {}

    // Creation step: loads the tables. A damaged table file throws
    // ConfigTableError, which stops start-up.
    void onAwake() override;

    // Loads every table file of `folder` (replacing what was loaded before). Every
    // table is checked whole here, so a damaged one stops start-up instead of a
    // later lookup: a file that cannot be read throws ConfigTableError, two
    // records with one Id throw DuplicateKey.
    void LoadConfigs(std::string_view folder = kFolder);
    // Throws ConfigTableError naming each record type of `types` that no loaded
    // table answers to (and any table whose misspelled configType may be meant).
    void RequireTables(const std::vector<Type>& types) const;
    // Adds one table under its ConfigType; throws DuplicateKey when a table of
    // that name is there already.
    void AddConfig(std::shared_ptr<ConfigSO<>> table);

    // ---- untyped ----------------------------------------------------------
    // The record with the id, or nothing. Throws KeyNotFound ("ConfigComponent
    // not found key: <full name>") when the type has no table.
    ConfigPtr Get(Type type, int32_t id);
    ConfigPtr GetOne(Type type);
    // False with no record when the type has no table or no record has the id.
    bool TryGet(Type type, int32_t id, ConfigPtr& config);
    std::vector<ConfigPtr> GetAll(Type type);

    // ---- typed ------------------------------------------------------------
    template <typename T>
    ConfigRef<T> Get(int32_t id) {
        return As<T>(Get(Type::of<T>(), id));
    }
    template <typename T>
    ConfigRef<T> GetOne() {
        return As<T>(GetOne(Type::of<T>()));
    }
    // False only when T has no table: a missing id gives true with no record.
    template <typename T>
    bool TryGet(int32_t id, ConfigRef<T>& config) {
        ConfigPtr found;
        if (!find(Type::of<T>().shortName)) {
            config = {};
            return false;
        }
        TryGet(Type::of<T>(), id, found);
        config = As<T>(found);
        return true;
    }
    // The caller converts each element (As<T>).
    template <typename T>
    std::vector<ConfigPtr> GetAll() {
        return GetAll(Type::of<T>());
    }

    // A record as T: nothing for nothing; throws InvalidCast when it is not a T.
    template <typename T>
    static ConfigRef<T> As(const ConfigPtr& config) {
        if (!config) return {};
        const T* typed = dynamic_cast<const T*>(config.get());
        if (!typed)
            throw engine::InvalidCast("the config record is not a " +
                                      std::string(TypeName<T>::fullName()));
        if constexpr (IsValueRecord<T>::value)
            return *typed;
        else
            return std::shared_ptr<const T>(config, typed);
    }

  private:
    ConfigSO<>* find(std::string_view shortName) const;
    ConfigSO<>& require(Type type) const;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::ConfigMgr, "Vorn.ConfigMgr")
