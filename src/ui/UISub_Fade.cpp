#include "ui/UISub_Fade.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "ui/UIMain.h"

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
    engine::Animator* a = anim.get();
    if (!a) return;
    a->SetTrigger("Show");
    // The screen the game opens on is there in the window's first picture rather
    // than fading in over an empty field.
    if (engine::Time::frameCount() <= 1) {
        a->update(0);
        a->update(a->GetCurrentAnimatorStateInfo(0).length);
    }
}

void UISub_Fade::OnClosing() {
    engine::Animator* a = anim.get();
    if (!a) return;
    a->SetTrigger("Hide");
    // A window already out of sight (closed at once) does not run its animator: the
    // trigger would wait for the next show and fade the window out right after it.
    // Its fade ends here instead, leaving it as a played-out close does.
    Vorn::UIMain* window = main();
    if (window && !window->IsShowing()) {
        a->update(0);
        a->update(a->GetCurrentAnimatorStateInfo(0).length);
    }
}

}  // namespace Brisko
