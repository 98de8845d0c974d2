#include "screens/UILevel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "gameplay/LevelStars.h"
#include "screens/LevelItem.h"
#include "screens/PageView.h"
#include "screens/ScreenText.h"
#include "services/SaverMgr.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

void UILevel::onStart() {
    if (engine::GameObject* view = gameObject().find("Scroll View"))
        rect = engine::Ref<engine::ScrollRect>(view->getComponent<engine::ScrollRect>());
    ScreenText::set(title, ScreenText::localized(LocalizeKey::Levels));
    pageList.clear();
    if (engine::ScrollRect* view = rect.get())
        if (engine::RectTransform* content = view->content.get())
            for (const auto& page : content->gameObject().children())
                pageList.emplace_back(page.get());
}

void UILevel::Init() {
    auto* saver = Game::GetMgr<Vorn::SaverMgr>();
    const int32_t saved = saver ? saver->LoadInt(GameConst::LevelKey, 1) : 1;
    // After the last level the progress starts over, but every level stays reached.
    const bool allFinished =
        engine::Settings::instance().getInt(GameConst::AllLevelsFinishedKey, 0) != 0;
    for (size_t p = 0; p < pageList.size(); ++p) {
        engine::GameObject* page = pageList[p].get();
        if (!page) continue;
        const auto& buttons = page->children();
        for (int32_t i = 1; i <= pageLevel; ++i) {
            if (static_cast<size_t>(i - 1) >= buttons.size()) break;
            engine::GameObject* item = buttons[static_cast<size_t>(i - 1)].get();
            const int32_t level = i + static_cast<int32_t>(p) * pageLevel;
            const bool reached = level <= saved || (allFinished && level <= GameConst::MaxLevel);
            const size_t image = level == saved ? 2 : reached ? 1 : 0;
            if (auto* button = item->getComponent<engine::Button>()) button->interactable = reached;
            if (auto* img = item->getComponent<engine::Image>(); img && image < allSprites.size())
                img->setSpriteName(allSprites[image]);
            if (level > GameConst::MaxLevel) item->setActive(false);
            if (auto* levelItem = item->getComponent<LevelItem>()) levelItem->InitLevel(level);
            showStars(*item, reached ? LevelStars::Best(level) : -1, reached && level != saved);
        }
    }
    ScreenText::set(starTotal, std::to_string(LevelStars::Total()) + "/" +
                                   std::to_string(LevelStars::kMax * GameConst::MaxLevel));
    // Open on the page of the level to play next, not on the first one.
    if (engine::ScrollRect* view = rect.get())
        if (auto* pages = view->gameObject().getComponent<PageView>())
            if (pageLevel > 0 && !pageList.empty())
                pages->pageTo(std::min(static_cast<int>(pageList.size()) - 1,
                                       (GameConst::PlayableLevel(saved) - 1) / pageLevel));
}

void UILevel::showStars(engine::GameObject& item, int best, bool passed) {
    engine::GameObject* row = item.find("Stars");
    if (!row) return;
    // A level passed before stars were kept shows three to earn.
    const bool shown = best >= 0 || passed;
    row->setActive(shown);
    if (!shown) return;
    for (int i = 0; i < LevelStars::kMax; ++i)
        if (engine::GameObject* full = row->find("Star" + std::to_string(i) + "/Full"))
            full->setActive(i < best);
}

void UILevel::OnReturnLobby() {
    Brisko::WidgetActions::createWindow(WindowNames::kHome);
    Brisko::WidgetActions::closeWindow(WindowNames::kGame);
    EventCenter::Broadcast(MessageType::ReturnLobby);
}
