/*
 * Adds three components to the global component registry, each under the string passed to add.
 * Localizer and LocalizedText also publish their key fields and some methods by name, while
 * LocalizeMgr is added with neither.
 */
#include "media/LocalizationComponents.h"

#include "engine/Reflection.h"
#include "media/LocalizeMgr.h"
#include "media/LocalizedText.h"
#include "media/Localizer.h"

void registerLocalizationComponents() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<Brisko::LocalizeMgr>("LocalizeMgr");
    registry.add<Brisko::Localizer>("Localizer")
        .field("事件", &Brisko::Localizer::事件)
        .field("keyId", &Brisko::Localizer::keyId)
        .field("keyString", &Brisko::Localizer::keyString)
        .method("OnChangeLanguage", &Brisko::Localizer::OnChangeLanguage);
    // literal_ is not published: it is private state, changed only through SetKey and SetText.
    registry.add<Brisko::LocalizedText>("LocalizedText")
        .field("keyId", &Brisko::LocalizedText::keyId)
        .field("keyString", &Brisko::LocalizedText::keyString)
        .method("SetKey", &Brisko::LocalizedText::SetKey)
        .method("SetText", &Brisko::LocalizedText::SetText)
        .method("Refresh", &Brisko::LocalizedText::Refresh);
}
