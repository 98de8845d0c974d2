#include "screens/ScreenComponents.h"

#include "engine/Reflection.h"
#include "screens/BackAction.h"
#include "screens/BackNavigation.h"
#include "screens/LevelItem.h"
#include "screens/PageView.h"
#include "screens/PlayHints.h"
#include "screens/ScreenPreview.h"
#include "screens/UIFail.h"
#include "screens/UIGallery.h"
#include "screens/UIGame.h"
#include "screens/UIHomePage.h"
#include "screens/UILevel.h"
#include "screens/UIMyPictures.h"
#include "screens/UIPause.h"
#include "screens/UIQuit.h"
#include "screens/UISetting.h"
#include "screens/UIWin.h"

void registerScreenComponents() {
    auto& r = engine::ComponentRegistry::global();
    r.add<UIHomePage>("UIHomePage")
        .field("tapToPlay", &UIHomePage::tapToPlay)
        .field("levelText", &UIHomePage::levelText)
        .method("GameStart", &UIHomePage::GameStart);
    r.add<UILevel>("UILevel")
        .field("allSprites", &UILevel::allSprites)
        .field("pageLevel", &UILevel::pageLevel)
        .field("title", &UILevel::title)
        .field("starTotal", &UILevel::starTotal)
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
        .field("fastForward", &UIGame::fastForward)
        .field("fastForwardOn", &UIGame::fastForwardOn)
        .method("Init", &UIGame::Init)
        .method("OnGamePause", &UIGame::OnGamePause)
        .method("OnGameReset", &UIGame::OnGameReset)
        .method("OnPause", &UIGame::OnPause)
        .method("Skip", &UIGame::Skip)
        .method("ToggleFastForward", &UIGame::ToggleFastForward);
    r.add<UIWin>("UIWin")
        .field("coinText", &UIWin::coinText)
        .field("multipleCoinText", &UIWin::multipleCoinText)
        .field("adBtn", &UIWin::adBtn)
        .field("amazing", &UIWin::amazing)
        .field("levelComplete", &UIWin::levelComplete)
        .field("Continue", &UIWin::Continue)
        .field("panel", &UIWin::panel)
        .field("why", &UIWin::why)
        .field("coins", &UIWin::coins)
        .field("adRowHeight", &UIWin::adRowHeight)
        .field("dim", &UIWin::dim)
        .field("pictureView", &UIWin::pictureView)
        .field("stars", &UIWin::stars)
        .field("reasons", &UIWin::reasons)
        .method("ViewPicture", &UIWin::ViewPicture)
        .method("BackToCard", &UIWin::BackToCard)
        .method("SeeAd", &UIWin::SeeAd)
        .method("OnContinue", &UIWin::OnContinue);
    r.add<UIGallery>("UIGallery")
        .field("pageSize", &UIGallery::pageSize)
        .field("count", &UIGallery::count)
        .field("viewer", &UIGallery::viewer)
        .field("viewerImage", &UIGallery::viewerImage)
        .field("viewerCaption", &UIGallery::viewerCaption)
        .field("viewerStars", &UIGallery::viewerStars)
        .method("View", &UIGallery::View)
        .method("CloseViewer", &UIGallery::CloseViewer);
    r.add<UIMyPictures>("UIMyPictures")
        .field("pageSize", &UIMyPictures::pageSize)
        .field("count", &UIMyPictures::count)
        .field("empty", &UIMyPictures::empty)
        .field("note", &UIMyPictures::note)
        .field("confirm", &UIMyPictures::confirm)
        .field("confirmName", &UIMyPictures::confirmName)
        .method("Play", &UIMyPictures::Play)
        .method("AskDelete", &UIMyPictures::AskDelete)
        .method("ConfirmDelete", &UIMyPictures::ConfirmDelete)
        .method("CancelDelete", &UIMyPictures::CancelDelete);
    r.add<UIFail>("UIFail")
        .field("continueGame", &UIFail::continueGame)
        .field("noThanks", &UIFail::noThanks)
        .field("time", &UIFail::time)
        .field("continueBtn", &UIFail::continueBtn)
        .field("panel", &UIFail::panel)
        .field("adRowHeight", &UIFail::adRowHeight)
        .method("ContinueGame", &UIFail::ContinueGame)
        .method("Retry", &UIFail::Retry)
        .method("ReturnLobby", &UIFail::ReturnLobby)
        .method("ReturnHomePage", &UIFail::ReturnHomePage);
    r.add<UISetting>("UISetting")
        .field("MusicGo", &UISetting::MusicGo)
        .field("VibrationGo", &UISetting::VibrationGo)
        .method("InitSetting", &UISetting::InitSetting)
        .method("OpenOrCloseMusic", &UISetting::OpenOrCloseMusic)
        .method("OpenOrCloseVibration", &UISetting::OpenOrCloseVibration)
        .method("ClickClose", &UISetting::ClickClose);
    r.add<UIPause>("UIPause")
        .method("Resume", &UIPause::Resume)
        .method("Restart", &UIPause::Restart)
        .method("Home", &UIPause::Home);
    r.add<UIQuit>("UIQuit").method("Quit", &UIQuit::Quit).method("Stay", &UIQuit::Stay);
    r.add<PlayHints>("PlayHints")
        .field("card", &PlayHints::card)
        .field("text", &PlayHints::text)
        .method("Skip", &PlayHints::Skip);
    r.add<BackAction>("BackAction")
        .field("button", &BackAction::button)
        .field("otherwise", &BackAction::otherwise)
        .field("openWindow", &BackAction::openWindow)
        .field("quits", &BackAction::quits);
    r.add<BackNavigation>("BackNavigation");
    r.add<ScreenPreview>("ScreenPreview").field("screen", &ScreenPreview::screen);
}
