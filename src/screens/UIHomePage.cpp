/*
 * Shows the prompt and the number of the next level, and broadcasts the start on a tap.
 */
#include "screens/UIHomePage.h"

#include <string>

#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "screens/LevelFlow.h"
#include "screens/ScreenText.h"

void UIHomePage::onStart() {
    ScreenText::set(tapToPlay, ScreenText::localized(LocalizeKey::TapToPlay));
    ShowLevel();
}

void UIHomePage::ShowLevel() {
    // The level the tap starts: past the last level that is level 1 again.
    const int32_t level = GameConst::PlayableLevel(LevelFlow::CurrentLevel());
    std::string shown =
        ScreenText::format(ScreenText::localized("LevelNumber"), std::to_string(level));
    // ShowLevel runs every frame, so the widget is touched only when the finished text differs, be
    // it by number or by wording.
    if (shown == shown_) return;
    shown_ = shown;
    ScreenText::set(levelText, std::move(shown));
}

void UIHomePage::GameStart() {
    EventCenter::Broadcast(MessageType::GameStart);
}
