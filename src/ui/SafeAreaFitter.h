#pragma once
// SafeAreaFitter: stretches its rectangle over the parent's and pulls the top
// and bottom edges in by the screen's unsafe insets (notch, home bar) and by the
// strips the platform's overlays cover (an ad banner), so bars placed inside it
// stay visible and reachable. Follows changes of the insets and of the screen.

#include "engine/Component.h"

namespace Brisko {

class SafeAreaFitter : public engine::Component {
  public:
    SafeAreaFitter() = default;
    SafeAreaFitter(const SafeAreaFitter& o) : engine::Component(o) {}

    void onStart() override { fit(); }
    void onUpdate() override;
    void fit();

  private:
    int top_ = -1, bottom_ = -1, height_ = -1, width_ = -1;
};

}  // namespace Brisko
