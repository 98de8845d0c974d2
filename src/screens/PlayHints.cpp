#include "screens/PlayHints.h"

#include "engine/EventLog.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CatchLesson.h"
#include "screens/LevelFlow.h"
#include "screens/ScreenText.h"

const char* hintName(PlayHints::Hint hint) {
    switch (hint) {
        case PlayHints::Hint::Aim:
            return "Aim";
        case PlayHints::Hint::Fire:
            return "Fire";
        case PlayHints::Hint::Move:
            return "Move";
        case PlayHints::Hint::MoveFirst:
            return "MoveFirst";
        case PlayHints::Hint::Catch:
            return "Catch";
        case PlayHints::Hint::None:
            break;
    }
    return "None";
}

bool PlayHints::done(const char* key) {
    return engine::Settings::instance().getInt(key, 0) != 0;
}

void PlayHints::markDone(const char* key) {
    // onUpdate comes here on each frame of aiming, so the early return keeps the setting and the
    // log entry to the first time.
    if (done(key)) return;
    engine::Settings::instance().setInt(key, 1);
    engine::EventLog::write("hint", "done", {{"key", key}});
}

void PlayHints::Skip() {
    for (const char* key : {kAimKey, kFireKey, kMoveKey}) markDone(key);
    CatchLesson::MarkLearnt();
    show(Hint::None);
}

void PlayHints::onDisable() {
    show(Hint::None);
}

void PlayHints::onUpdate() {
    if (!LevelFlow::Playing()) {
        // Paused, over or loading: no hint, and nothing counts as done.
        show(Hint::None);
        return;
    }
    const bool fired = LevelFlow::ShotFired();
    if (fired && !wasFired_) movesAtShot_ = LevelFlow::LauncherMoves();
    if (LevelFlow::Aiming()) markDone(kAimKey);
    if (fired && !wasFired_) markDone(kFireKey);
    if (fired && LevelFlow::LauncherMoves() > movesAtShot_) markDone(kMoveKey);
    wasFired_ = fired;

    Hint want = Hint::None;
    const bool firstLevels = LevelFlow::CurrentLevel() <= kHintLevels;
    // Until a ball has once been caught: how to move the launcher before the shot.
    const bool learning = !CatchLesson::Learnt();
    if (LevelFlow::CatchSlowMotion()) {
        want = Hint::Catch;
    } else if (!fired) {
        if (LevelFlow::Aiming() && firstLevels && !done(kFireKey))
            want = Hint::Fire;
        else if (!LevelFlow::Aiming() && firstLevels && (!done(kAimKey) || !done(kFireKey)))
            want = Hint::Aim;
        else if (learning)
            want = Hint::MoveFirst;
    } else if (firstLevels && !done(kMoveKey)) {
        want = Hint::Move;
    }
    show(want);
    if (current_ != Hint::None) place();
}

void PlayHints::place() {
    engine::GameObject* c = card.get();
    auto* rt = c ? c->getComponent<engine::RectTransform>() : nullptr;
    engine::GameObject* parent = c ? c->parent() : nullptr;
    auto* area = parent ? parent->getComponent<engine::RectTransform>() : nullptr;
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    engine::Vec3 at;
    float half = 0;
    if (!area || !canvas || !camera || !LevelFlow::Launcher(at, half)) return;
    const float scale = canvas->scaleFactor();
    // Written as a negation so that NaN is turned away along with zero and negative scales; the
    // scale is a divisor below.
    if (!(scale > 0)) return;
    // Screen pixels, y up.
    const float screenH = static_cast<float>(engine::Screen::height());
    const float bottom = screenH - camera->worldToWindow({at.x, at.y - half, at.z}).y;
    const float top = screenH - camera->worldToWindow({at.x, at.y + half, at.z}).y;
    const float height = rt->sizeDelta.y * scale;
    const float gap = 14 * scale;
    const engine::Rect safe = area->screenRect();
    // With scale 2, a card 100 units high and the launcher's lower edge at 600, the gap is 28 and
    // the height 200, so the centre lands at 600 - 28 - 100 = 472.
    float centre = bottom - gap - height / 2;
    // No room under the launcher: over it, above the waiting ball.
    if (centre - height / 2 < safe.y + gap) centre = top + 4 * gap + height / 2;
    // Goes from pixels back to canvas units, measured from the lower edge of the parent's area; x
    // stays as laid out.
    rt->setAnchoredPosition({rt->anchoredPosition.x, (centre - safe.y) / scale});
}

void PlayHints::show(Hint hint) {
    if (hint == current_) return;
    current_ = hint;
    if (engine::GameObject* c = card.get()) c->setActive(hint != Hint::None);
    if (hint == Hint::None) return;
    const char* key = "HintMove";
    switch (hint) {
        case Hint::Aim:
            key = "HintAim";
            break;
        case Hint::Fire:
            key = "HintFire";
            break;
        case Hint::MoveFirst:
            key = "HintMoveFirst";
            break;
        case Hint::Catch:
            key = "HintCatch";
            break;
        case Hint::Move:
        case Hint::None:
            break;
    }
    ScreenText::set(text, ScreenText::localized(key));
    engine::EventLog::write("hint", hintName(hint));
}
