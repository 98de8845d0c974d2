#pragma once
// ConfigSO: a configuration table, one per record type, holding the records in
// authored order. ConfigSO<> is the table as the configuration manager sees it;
// ConfigSO<T> holds records of type T and indexes them by id on first need.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Asset.h"
#include "engine/Errors.h"
#include "framework/TypeName.h"
#include "services/IConfig.h"

namespace Vorn {

template <typename T = void>
class ConfigSO;

template <>
class ConfigSO<void> {
  public:
    virtual ~ConfigSO() = default;

    // The short name of the record type, as authored; lookups find the table by it.
    virtual std::string_view ConfigType() const = 0;
    // The first authored record; throws KeyNotFound when the table has none.
    virtual ConfigPtr GetOne() const = 0;
    // Every record in authored order.
    virtual std::vector<ConfigPtr> GetAll() = 0;
    virtual bool TryGetById(int64_t id, ConfigPtr& config) = 0;
    // Hook for the authoring tools when the table is registered there.
    virtual void InitConfig() {}
    // Throws DuplicateKey when two records share an Id, as building the index
    // would; the index itself is left as it is (built lazily).
    virtual void CheckIds() const = 0;

    // The record type the table was read as, whatever its configType says.
    virtual Type RecordType() const = 0;
    // Where the table came from ("_Configs/DropProConfig.json"), for messages.
    const std::string& source() const { return source_; }
    void setSource(std::string source) { source_ = std::move(source); }

  protected:
    ConfigSO() = default;
    ConfigSO(const ConfigSO&) = default;
    ConfigSO& operator=(const ConfigSO&) = default;

  private:
    std::string source_;
};

template <typename T>
class ConfigSO : public ConfigSO<void> {
  public:
    std::string configType;
    std::vector<std::shared_ptr<T>> configs;
    // Source text kept beside the records by the authoring pipeline; the game never reads it.
    std::shared_ptr<engine::TextAsset> json;
    // Index of configs by Id; empty until the first GetAll or TryGetById.
    std::unordered_map<int64_t, std::shared_ptr<T>> dict;
    // Set only for a table loaded by the authoring tools outside of play.
    static inline ConfigSO<T>* instance = nullptr;

    ConfigSO() = default;
    ~ConfigSO() override {
        if (instance == this) instance = nullptr;
    }
    ConfigSO(const ConfigSO&) = delete;
    ConfigSO& operator=(const ConfigSO&) = delete;

    std::string_view ConfigType() const override { return configType; }
    Type RecordType() const override { return Type::of<T>(); }

    ConfigPtr GetOne() const override {
        if (configs.empty())
            throw engine::KeyNotFound("config table " + describe() + " has no records");
        return handOut(configs.front());
    }

    std::vector<ConfigPtr> GetAll() override {
        TryInitDict();
        std::vector<ConfigPtr> out;
        out.reserve(order_.size());
        for (auto& record : order_) out.push_back(handOut(record));
        return out;
    }

    bool TryGetById(int64_t id, ConfigPtr& config) override {
        TryInitDict();
        auto it = dict.find(id);
        if (it == dict.end()) {
            config = nullptr;
            return false;
        }
        config = handOut(it->second);
        return true;
    }

    void CheckIds() const override {
        std::unordered_map<int64_t, size_t> position;
        for (size_t i = 0; i < configs.size(); ++i) {
            if (!configs[i]) continue;
            auto [it, added] = position.emplace(configs[i]->Id(), i);
            if (!added) throw duplicate(it->second, i, configs[i]->Id());
        }
    }

    // Builds the index unless it exists. A duplicate id throws DuplicateKey and
    // leaves no index behind, so every later lookup reports the same fault
    // instead of answering from half a table.
    virtual void TryInitDict() {
        if (!dict.empty()) return;
        std::unordered_map<int64_t, std::shared_ptr<T>> built;
        std::unordered_map<int64_t, size_t> position;
        for (size_t i = 0; i < configs.size(); ++i) {
            const auto& record = configs[i];
            if (!record) continue;
            auto [it, added] = built.emplace(record->Id(), record);
            if (!added) throw duplicate(position[record->Id()], i, record->Id());
            position.emplace(record->Id(), i);
        }
        dict = std::move(built);
        order_.clear();
        for (auto& record : configs)
            if (record) order_.push_back(record);
    }

    // A table loaded outside of play registers itself for the authoring tools.
    void OnLoaded(bool isPlaying) {
        if (isPlaying) return;
        if (!instance) instance = this;
        InitConfig();
    }

  private:
    static ConfigPtr handOut(const std::shared_ptr<T>& record) {
        if (!record) return nullptr;
        if constexpr (IsValueRecord<T>::value)
            return std::make_shared<const T>(*record);
        else
            return record;
    }
    engine::DuplicateKey duplicate(size_t first, size_t second, int64_t id) const {
        return engine::DuplicateKey("config table " + describe() + ": records " +
                                    std::to_string(first) + " and " + std::to_string(second) +
                                    " both have Id " + std::to_string(id));
    }
    std::string describe() const {
        return source().empty() ? std::string(TypeName<T>::shortName()) : source();
    }

    std::vector<std::shared_ptr<T>> order_;
};

}  // namespace Vorn
