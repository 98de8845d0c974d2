#include "screens/ScreenPreview.h"

#include <algorithm>

#include "engine/Errors.h"
#include "engine/async/Scheduler.h"
#include "gameplay/EventCenter.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

const std::vector<std::string>& ScreenPreview::names() {
    static const std::vector<std::string> list = {"home", "levels",   "game", "win",
                                                  "fail", "settings", "popup"};
    return list;
}

void ScreenPreview::check(const std::string& name) {
    const auto& list = names();
    if (std::find(list.begin(), list.end(), name) == list.end())
        throw engine::InvalidArgument(
            "--screen expects one of home, levels, game, win, fail, settings, popup; got '" + name +
            "'");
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
    closeWindow(WindowNames::kHome);
    if (screen == "levels") {
        createWindow(WindowNames::kLevelSelect);
    } else if (screen == "game") {
        createWindow(WindowNames::kGame);
        EventCenter::Broadcast(MessageType::GameStart);
    } else if (screen == "win") {
        createWindow(WindowNames::kWin);
    } else if (screen == "fail") {
        createWindow(WindowNames::kFail);
    }
}
