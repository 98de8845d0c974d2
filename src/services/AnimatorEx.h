#pragma once
// AnimatorEx: questions about the state an animator is playing on its first
// layer, for components that wait on animations, and a restart of a state.
//
//   while (!Vorn::AnimatorEx::IsCompleted(anim, hideHash, 1)) co_await engine::nextFrame();

#include <cstdint>
#include <string_view>

#include "engine/anim/Animator.h"

namespace Vorn {

class AnimatorEx {
  public:
    // The current state has run past `time` (normalized: 1 is the end of its
    // first play-through); exactly at it is not past.
    static bool IsCompleted(const engine::Animator& animator, float time);
    // As above, and the current state is the one with that short-name hash.
    static bool IsCompleted(const engine::Animator& animator, uint32_t stateHash, float time);
    static bool CurrentAnimatorInfoNameIs(const engine::Animator& animator, std::string_view name);
    static bool CurrentAnimatorInfoTagIs(const engine::Animator& animator, std::string_view tag);
    static bool IsPassed(const engine::Animator& animator, float normalizedTime);
    // Plays the state from its start, restarting it when it is already playing.
    static void PlayBegin(engine::Animator& animator, uint32_t shortNameHash);
};

}  // namespace Vorn
