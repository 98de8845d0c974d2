#pragma once
// ScreenPreview: opens one screen by a short name shortly after start-up, for
// screenshots and for looking at a screen without playing up to it. Names:
// home, levels, game, win, fail, settings, popup, pause (a level under the
// pause card), quit (the question before quitting), gallery.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/async/Routine.h"

class ScreenPreview : public engine::Component {
  public:
    std::string screen;

    ScreenPreview() = default;
    ScreenPreview(const ScreenPreview& o) : engine::Component(o), screen(o.screen) {}

    static const std::vector<std::string>& names();
    // Throws engine::InvalidArgument naming the screen when it is not one of names().
    static void check(const std::string& name);

    void onStart() override;

  private:
    engine::Routine open();
};
