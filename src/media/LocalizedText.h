#pragma once
// LocalizedText: keeps the Text widget on its object showing the text of a key
// in the current language: once before its first frame (windows loaded after
// the language was chosen still get their captions) and on every change.
// SetKey shows another key's text, or the given words themselves when the
// table has no such key (pop-ups receive either); SetText shows words as given.

#include <cstdint>
#include <string>

#include "framework/TypeName.h"
#include "framework/VornMono.h"

namespace engine {
class Text;
}

namespace Brisko {

class LocalizeMgr;

class LocalizedText : public Vorn::VornMono {
  public:
    uint32_t keyId = 0;  // 0: keyString is used
    std::string keyString;

    LocalizedText() = default;
    LocalizedText(const LocalizedText& o) : VornMono(o), keyId(o.keyId), keyString(o.keyString) {}

    void SetKey(std::string key);
    void SetText(std::string text);
    void Refresh();

    void onAwake() override;
    void onStart() override { Refresh(); }
    void onDestroy() override;

  private:
    engine::Text* target() const;
    LocalizeMgr* mgr_ = nullptr;
    bool literal_ = false;  // showing words given by SetText, not a key
};

}  // namespace Brisko

VORN_TYPE_NAME(Brisko::LocalizedText, "Brisko.LocalizedText")
