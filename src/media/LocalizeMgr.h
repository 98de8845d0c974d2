#pragma once
// LocalizeMgr: the screen texts in Chinese or English. Builds one table per
// language from the string table when created, picks the language from the
// device before its first frame, answers look-ups by numeric or text key, and
// announces every change of language to its listeners.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "media/LanguageCode.h"
#include "media/LocalizeKey.h"

namespace Brisko {

class LocalizeMgr : public Vorn::MonoSingleton<LocalizeMgr> {
  public:
    static constexpr std::string_view kNotFound = "Not found";

    // A list of no-argument callbacks, each filed under an owner so it can be
    // taken out again; called in the order they were added.
    class ChangeList {
      public:
        void add(const void* owner, std::function<void()> fn) {
            list_.emplace_back(owner, std::move(fn));
        }
        void remove(const void* owner);
        void invoke() const;
        size_t size() const { return list_.size(); }

      private:
        std::vector<std::pair<const void*, std::function<void()>>> list_;
    };

    LanguageCode currentLang = LanguageCode::None;
    ChangeList onChangeLanguage;
    std::map<LanguageCode, std::map<uint32_t, std::string>> locals;
    std::map<std::string, uint32_t, std::less<>> keyIdPairs;

    LocalizeMgr() = default;
    LocalizeMgr(const LocalizeMgr& other) : MonoSingleton(other) {}

    std::string GetByKey(uint32_t keyId) const;
    std::string GetByKey(std::string_view GetByKeyString) const;
    std::string GetByKey(LocalizeKey key) const { return GetByKey(LocalizeKeyName(key)); }
    void ChangeLanguage(LanguageCode local);
    void SetDefualtLanguage();

    void onAwake() override;
    void onStart() override { SetDefualtLanguage(); }

  private:
    void choose(LanguageCode code);
    // The table look-ups use: the current language, or the device's until one is chosen.
    LanguageCode lookupLanguage() const;
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::LocalizeMgr, "Brisko.LocalizeMgr")
