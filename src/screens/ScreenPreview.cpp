#include "screens/ScreenPreview.h"

#include <algorithm>

#include "engine/Errors.h"
#include "engine/async/Scheduler.h"
#include "gameplay/EventCenter.h"
#include "screens/LevelFlow.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

const std::vector<std::string>& ScreenPreview::names() {
    static const std::vector<std::string> list = {"home", "levels",   "game",    "win",
                                                  "fail", "settings", "popup",   "pause",
                                                  "quit", "gallery",  "pictures"};
    return list;
}

void ScreenPreview::check(const std::string& name) {
    const auto& list = names();
    if (std::find(list.begin(), list.end(), name) == list.end())
        throw engine::InvalidArgument(
            "--screen expects one of home, levels, game, win, fail, settings, popup, pause, quit, "
            "gallery, pictures; got '" +
            name + "'");
}

void ScreenPreview::onStart() {
    startRoutine(open());
}

engine::Routine ScreenPreview::open() {
    using namespace Brisko::WidgetActions;
    // Let start-up finish its first frames (language, windows of the scene).
    co_await engine::delayFrames(3);
    if (screen == "home") co_return;
    if (screen == "settings") {
        createWindow(WindowNames::kSetting);
        co_return;
    }
    if (screen == "popup") {
        startRoutine(popUp("AboutText"));
        co_return;
    }
    if (screen == "quit") {
        createWindow(WindowNames::kQuit);
        co_return;
    }
    closeWindow(WindowNames::kHome);
    if (screen == "levels") {
        createWindow(WindowNames::kLevelSelect);
    } else if (screen == "gallery") {
        createWindow(WindowNames::kGallery);
    } else if (screen == "pictures") {
        createWindow(WindowNames::kMyPictures);
    } else if (screen == "game" || screen == "pause") {
        createWindow(WindowNames::kGame);
        EventCenter::Broadcast(MessageType::GameStart);
        if (screen == "pause") {
            // Once the level plays (its picture is ready the frame after the start).
            for (int i = 0; i < 60 && !LevelFlow::CanPause(); ++i) co_await engine::nextFrame();
            LevelFlow::Pause();
        }
    } else if (screen == "win") {
        LevelFlow::PretendFinished();
        createWindow(WindowNames::kWin);
    } else if (screen == "fail") {
        createWindow(WindowNames::kFail);
    }
}
