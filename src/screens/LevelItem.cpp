#include "screens/LevelItem.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/SdkMgr.h"
#include "screens/LevelFlow.h"

void LevelItem::InitLevel(int32_t level) {
    lv = level;
    if (engine::GameObject* label = gameObject().find("level"))
        if (auto* text = label->getComponent<engine::Text>()) text->setText(std::to_string(lv));
}

void LevelItem::StartGame() {
    LevelFlow::StartGame(lv);
    if (SdkMgr* sdk = SdkMgr::Instance()) sdk->AppAnalytics("SelectLevel", "选择关卡", 0);
}
