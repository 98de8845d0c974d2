#include "ui/UISub.h"

#include "engine/GameObject.h"
#include "ui/UIMain.h"

namespace Vorn {

UIMain* UISub::main() {
    if (!Main) Main = gameObject().getComponent<UIMain>();
    return dynamic_cast<UIMain*>(Main);
}

void UISub::onAwake() {
    UIMain* window = gameObject().getComponent<UIMain>();
    Main = window;
    if (window) window->AddSub(this);
}

void UISub::onDestroy() {
    if (auto* window = dynamic_cast<UIMain*>(Main)) {
        // The window may be going in the same destruction; it is still intact here.
        if (!window->isDestroyed()) window->RemoveSub(this);
    }
    VornMono::onDestroy();
}

}  // namespace Vorn
