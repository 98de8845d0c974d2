#pragma once
// Resource locators: how keys become resource-store paths. A content catalog
// (a JSON asset) maps keys and labels to paths; the same-name locator maps a
// key to the resource of that very path, so "_UI/主界面" needs no catalog entry.
//
// Catalog format:
//   { "entries": [ {"path": "_UI/主界面", "keys": ["MainWindow"], "labels": ["ui"]} ] }
// An entry's path is one of its keys too.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflection.h"

namespace engine {

struct ResourceLocation {
    std::string primaryKey;
    std::string internalId;  // the resource-store path
    bool operator==(const ResourceLocation&) const = default;
};

class ResourceLocator {
  public:
    virtual ~ResourceLocator() = default;
    virtual const std::string& locatorId() const = 0;
    // Every location the key names, in catalog order; empty when it names none.
    virtual std::vector<ResourceLocation> locate(std::string_view key) const = 0;
};

class ContentCatalog : public ResourceLocator {
  public:
    // Throws InvalidArgument naming `id` and the faulty entry.
    static std::shared_ptr<ContentCatalog> fromJson(const Json& j, std::string id);

    const std::string& locatorId() const override { return id_; }
    std::vector<ResourceLocation> locate(std::string_view key) const override;

  private:
    struct Entry {
        std::string path;
        std::vector<std::string> keys;
        std::vector<std::string> labels;
    };
    std::string id_;
    std::vector<Entry> entries_;
};

class SameNameLocator : public ResourceLocator {
  public:
    const std::string& locatorId() const override { return id_; }
    std::vector<ResourceLocation> locate(std::string_view key) const override;

  private:
    std::string id_ = "ResourceStore";
};

}  // namespace engine
