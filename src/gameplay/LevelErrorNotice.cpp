#include "gameplay/LevelErrorNotice.h"

#include <string>
#include <utility>

#include "engine/Resources.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "media/LocalizeMgr.h"
#include "platform/dialogs/OverlayDialogs.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

engine::Routine ShowLevelError(int level, std::string why, std::function<bool()> stillHome) {
    co_await engine::nextFrame();
    // An in-game window that is still opening is let finish first, or the close
    // below would be lost in its opening.
    for (int i = 0; i < 60; ++i) {
        auto* ui = Game::GetMgr<Vorn::UIMgr>();
        if (!ui) break;
        Vorn::UIMain* game = ui->Get(WindowNames::kGame);
        const bool opening =
            ui->IsLoading(WindowNames::kGame) ||
            (game && game->IsShowing() && game->FsmState() != Vorn::UIMain::State::Showed);
        if (!opening) break;
        co_await engine::nextFrame();
    }
    if (!stillHome()) co_return;  // another level started meanwhile
    if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
        for (const char* window : {WindowNames::kGame, WindowNames::kWin, WindowNames::kFail})
            ui->Close(window, false);
        ui->CreateMain(WindowNames::kHome);
    }
    auto text = [](const char* key, const char* fallback) {
        auto* local = Game::GetMgr<Brisko::LocalizeMgr>();
        std::string s = local ? local->GetByKey(std::string_view(key)) : std::string();
        return s.empty() || s == Brisko::LocalizeMgr::kNotFound ? std::string(fallback) : s;
    };
    std::string message = text("LevelCannotStart", "Level {0} cannot be started.");
    if (auto at = message.find("{0}"); at != std::string::npos)
        message.replace(at, 3, std::to_string(level));
    message += '\n';
    message += engine::Resources::instance().insideNames(why);
    static platform::OverlayDialogs dialogs;
    dialogs.ShowAlert(text("LevelErrorTitle", "Sorry"), message, text("OK", "OK"));
}
