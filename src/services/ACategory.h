#pragma once
// ACategory: the table design that ConfigSO replaced. The per-record categories
// are still declared for code that names them, but nothing creates or fills one.

#include <cstdint>
#include <map>
#include <vector>

#include "framework/TypeName.h"
#include "services/IConfig.h"

namespace Vorn {

template <typename T = void>
class ACategory;

template <>
class ACategory<void> {
  public:
    virtual ~ACategory() = default;
    virtual Type ConfigType() const = 0;
    virtual ConfigPtr GetOne() const = 0;
    virtual std::vector<ConfigPtr> GetAll() const = 0;
    virtual ConfigPtr TryGet(int32_t id) const = 0;
};

template <typename T>
class ACategory : public ACategory<void> {
  public:
    std::map<int64_t, ConfigPtr> dict;

    Type ConfigType() const override { return Type::of<T>(); }
    ConfigPtr GetOne() const override { return dict.empty() ? nullptr : dict.begin()->second; }
    std::vector<ConfigPtr> GetAll() const override {
        std::vector<ConfigPtr> out;
        for (auto& [id, config] : dict) out.push_back(config);
        return out;
    }
    ConfigPtr TryGet(int32_t id) const override {
        auto it = dict.find(id);
        return it == dict.end() ? nullptr : it->second;
    }
};

}  // namespace Vorn
