#pragma once
// Asset: something loaded from the resource store or declared inside a template
// (materials, physics materials, clips, texts, templates).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Reflection.h"

namespace engine {

class Asset {
  public:
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // The file the asset was read from, for messages about its content ("" when
    // it was not read from a file).
    const std::string& source() const { return source_; }
    void setSource(std::string file) { source_ = std::move(file); }

  private:
    std::string name_;
    std::string source_;
};

// A text file of the resource store; JSON files that are not templates load as this.
class TextAsset : public Asset {
  public:
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// Makers of template-local assets by their "kind" ("Material", "PhysicsMaterial2D", ...).
class AssetKinds {
  public:
    using Maker = std::function<std::shared_ptr<Asset>(const Json&, ReadContext&)>;
    static void add(std::string kind, Maker maker);
    static const Maker* find(std::string_view kind);
};

}  // namespace engine
