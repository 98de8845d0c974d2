#pragma once
// SavingNotice: a strip across the top of the screen saying that this game saves
// nothing, because another game holds the data folder. It lets every press
// through, so the game plays on beneath it, and goes after a few seconds.

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class SavingNotice : public engine::Component {
  public:
    // How long the strip stays, in seconds of real time.
    float seconds = 8;

    SavingNotice() = default;
    SavingNotice(const SavingNotice& o) : Component(o), seconds(o.seconds) {}

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    // The strip's text in the screens' language.
    static std::string text();

  private:
    engine::Ref<engine::GameObject> strip_;
    float shownAt_ = 0;
};
