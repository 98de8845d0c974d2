#include "screens/ScreenComponents.h"

#include "engine/Reflection.h"
#include "screens/LevelItem.h"
#include "screens/PageView.h"
#include "screens/ScreenPreview.h"
#include "screens/UIFail.h"
#include "screens/UIGame.h"
#include "screens/UIHomePage.h"
#include "screens/UILevel.h"
#include "screens/UISetting.h"
#include "screens/UIWin.h"

void registerScreenComponents() {
    auto& r = engine::ComponentRegistry::global();
    r.add<UIHomePage>("UIHomePage")
        .field("tapToPlay", &UIHomePage::tapToPlay)
        .method("GameStart", &UIHomePage::GameStart);
    r.add<UILevel>("UILevel")
        .field("allSprites", &UILevel::allSprites)
        .field("pageLevel", &UILevel::pageLevel)
        .field("title", &UILevel::title)
        .method("Init", &UILevel::Init)
        .method("OnReturnLobby", &UILevel::OnReturnLobby);
    r.add<LevelItem>("LevelItem")
        .field("lv", &LevelItem::lv)
        .method("InitLevel", &LevelItem::InitLevel)
        .method("StartGame", &LevelItem::StartGame);
    r.add<PageView>("PageView")
        .field("smooting", &PageView::smooting)
        .field("sensitivity", &PageView::sensitivity)
        .field("sprite", &PageView::sprite)
        .method("pageTo", &PageView::pageTo)
        .method("SetPageIndex", &PageView::SetPageIndex)
        .method("ShowDot", &PageView::ShowDot);
    r.add<UIGame>("UIGame")
        .field("levelText", &UIGame::levelText)
        .field("percentText", &UIGame::percentText)
        .field("skip", &UIGame::skip)
        .field("skipGame", &UIGame::skipGame)
        .method("Init", &UIGame::Init)
        .method("OnGamePause", &UIGame::OnGamePause)
        .method("OnGameReset", &UIGame::OnGameReset)
        .method("Skip", &UIGame::Skip);
    r.add<UIWin>("UIWin")
        .field("coinText", &UIWin::coinText)
        .field("multipleCoinText", &UIWin::multipleCoinText)
        .field("adBtn", &UIWin::adBtn)
        .field("amazing", &UIWin::amazing)
        .field("levelComplete", &UIWin::levelComplete)
        .field("Continue", &UIWin::Continue)
        .method("SeeAd", &UIWin::SeeAd)
        .method("OnContinue", &UIWin::OnContinue);
    r.add<UIFail>("UIFail")
        .field("continueGame", &UIFail::continueGame)
        .field("noThanks", &UIFail::noThanks)
        .field("time", &UIFail::time)
        .field("continueBtn", &UIFail::continueBtn)
        .method("ContinueGame", &UIFail::ContinueGame)
        .method("ReturnLobby", &UIFail::ReturnLobby)
        .method("ReturnHomePage", &UIFail::ReturnHomePage);
    r.add<UISetting>("UISetting")
        .field("MusicGo", &UISetting::MusicGo)
        .field("VibrationGo", &UISetting::VibrationGo)
        .method("InitSetting", &UISetting::InitSetting)
        .method("OpenOrCloseMusic", &UISetting::OpenOrCloseMusic)
        .method("OpenOrCloseVibration", &UISetting::OpenOrCloseVibration)
        .method("ClickClose", &UISetting::ClickClose);
    r.add<ScreenPreview>("ScreenPreview").field("screen", &ScreenPreview::screen);
}
