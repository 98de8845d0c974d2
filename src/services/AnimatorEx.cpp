/*
 * Each question takes a fresh state info from layer 0 and keeps nothing between calls, so an
 * answer holds only for the moment of the call.
 */
#include "services/AnimatorEx.h"

namespace Vorn {

bool AnimatorEx::IsCompleted(const engine::Animator& animator, float time) {
    return animator.GetCurrentAnimatorStateInfo(0).normalizedTime > time;
}

bool AnimatorEx::IsCompleted(const engine::Animator& animator, uint32_t stateHash, float time) {
    // One snapshot serves both tests, so the hash and the time belong to the same state.
    auto info = animator.GetCurrentAnimatorStateInfo(0);
    return info.shortNameHash == stateHash && info.normalizedTime > time;
}

bool AnimatorEx::CurrentAnimatorInfoNameIs(const engine::Animator& animator,
                                           std::string_view name) {
    return animator.GetCurrentAnimatorStateInfo(0).IsName(name);
}

bool AnimatorEx::CurrentAnimatorInfoTagIs(const engine::Animator& animator, std::string_view tag) {
    return animator.GetCurrentAnimatorStateInfo(0).IsTag(tag);
}

bool AnimatorEx::IsPassed(const engine::Animator& animator, float normalizedTime) {
    return animator.GetCurrentAnimatorStateInfo(0).normalizedTime > normalizedTime;
}

// The two zeros are the layer and the normalized start time.
void AnimatorEx::PlayBegin(engine::Animator& animator, uint32_t shortNameHash) {
    animator.Play(shortNameHash, 0, 0);
}

}  // namespace Vorn
