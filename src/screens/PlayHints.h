#pragma once
// PlayHints: the short hints of the first levels, on the in-game window: "drag
// to aim" before the shot, "release to fire" while aiming, and "drag the
// launcher to catch balls and gates" once the ball flies. Each hint shows
// until the player has done its step once; what has been done is kept in the
// settings, so the hints never come back. Until the player has once caught a
// ball (on any level), the shot waits with the hint to move the launcher, and
// the first ball that comes down says "catch it" while it falls in slow motion.
// The hint's close control skips them all, the catch lesson too. The hint card
// takes no presses, so a drag on it aims as anywhere else;
// it sits just under the launcher (above it where the screen leaves no room),
// clear of the aim line, wherever the window's shape puts the launcher.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

class PlayHints : public engine::Component {
  public:
    // Hints show on these first levels only: a player beyond them knows the game.
    static constexpr int32_t kHintLevels = 3;
    // Stored as 1 once the step is done (or the hints are skipped).
    static constexpr const char* kAimKey = "HintAim";
    static constexpr const char* kFireKey = "HintFire";
    static constexpr const char* kMoveKey = "HintMove";

    enum class Hint { None, Aim, Fire, Move, MoveFirst, Catch };

    engine::Ref<engine::GameObject> card;
    engine::Ref<engine::Text> text;

    PlayHints() = default;
    PlayHints(const PlayHints& o) : Component(o), card(o.card), text(o.text) {}

    Hint Current() const { return current_; }
    // The close control: no more hints, now or later.
    void Skip();

    void onUpdate() override;
    void onDisable() override;

  private:
    static bool done(const char* key);
    static void markDone(const char* key);
    void show(Hint hint);
    void place();

    Hint current_ = Hint::None;
    bool wasFired_ = false;
    int movesAtShot_ = 0;
};

const char* hintName(PlayHints::Hint hint);
