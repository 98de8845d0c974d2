#include "app/SavingNotice.h"

#include <algorithm>

#include "engine/EventLog.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "framework/Game.h"
#include "media/LocalizeMgr.h"
#include "platform/OverlayWidgets.h"

namespace {
// Just below the dialogs, above every screen.
constexpr int kSortingOrder = 4900;
constexpr float kHeight = 150;
}  // namespace

std::string SavingNotice::text() {
    auto* local = Game::GetMgr<Brisko::LocalizeMgr>();
    std::string s = local ? local->GetByKey(std::string_view("NotSavingAnotherGame")) : "";
    if (s.empty() || s == Brisko::LocalizeMgr::kNotFound)
        s = "Another game is open on the same saved data: this one does not save your progress.";
    return s;
}

void SavingNotice::onStart() {
    using namespace platform::overlay;
    auto& world = engine::World::current();
    auto* root = topCanvas("SavingNotice", kSortingOrder);
    auto* strip = world.createObject("Strip", root);
    // Below a phone's notch: the canvas is the 1080 x 1920 reference fitted to the view.
    const float scale = std::min(static_cast<float>(engine::Screen::width()) / 1080.0f,
                                 static_cast<float>(engine::Screen::height()) / 1920.0f);
    const float inset = scale > 0 ? static_cast<float>(engine::Screen::safeTop()) / scale : 0;
    place(strip, {0, 1}, {1, 1}, {0, -inset}, {0, kHeight}, {0.5f, 1});
    auto* back = strip->addComponent<engine::Image>();
    back->color = {0.1f, 0.1f, 0.16f, 0.85f};
    // Presses reach the screens below.
    back->raycastTarget = false;
    label(strip, "Text", text(), 38, 0, {1, 0.85f, 0.45f, 1}, {0, 0}, {1000, kHeight - 20});
    strip_ = engine::Ref<engine::GameObject>(root);
    shownAt_ = engine::Time::unscaledTime();
    engine::EventLog::write("notice", "notSaving");
}

void SavingNotice::onUpdate() {
    if (engine::Time::unscaledTime() - shownAt_ < seconds) return;
    engine::World::current().destroy(&gameObject());
}

void SavingNotice::onDestroy() {
    if (auto* strip = strip_.get()) engine::World::current().destroy(strip);
}
