/*
 * Passes the window's showing and closing notifications on to the animator as triggers; without an
 * animator the panel stays registered and the calls do nothing.
 */
#include "ui/UISub_Fade.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"

namespace Brisko {

void UISub_Fade::onAwake() {
    if (!anim) anim = engine::Ref<engine::Animator>(gameObject().getComponent<engine::Animator>());
    if (!anim)
        engine::EngineLog::warning("UISub_Fade on '" + gameObject().path() +
                                   "' has no Animator beside it");
    // Registers the panel with its window; without it neither notification would arrive.
    UISub::onAwake();
}

void UISub_Fade::OnShowing() {
    if (engine::Animator* a = anim.get()) a->SetTrigger("Show");
}

void UISub_Fade::OnClosing() {
    if (engine::Animator* a = anim.get()) a->SetTrigger("Hide");
}

}  // namespace Brisko
