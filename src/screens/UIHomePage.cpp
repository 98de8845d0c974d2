#include "screens/UIHomePage.h"

#include "gameplay/EventCenter.h"
#include "screens/ScreenText.h"

void UIHomePage::onStart() {
    ScreenText::set(tapToPlay, ScreenText::localized(LocalizeKey::TapToPlay));
}

void UIHomePage::GameStart() {
    EventCenter::Broadcast(MessageType::GameStart);
}
