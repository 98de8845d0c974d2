#pragma once
// The rate dialog and the alert drawn with the engine's widgets: a dimmed screen,
// a rounded panel with a title and a message, and one button per answer. Each
// dialog is its own top-most canvas and removes itself when answered.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/NativeDialogs.h"

namespace engine {
class GameObject;
}

namespace platform {

class OverlayDialogs : public INativeDialogs {
  public:
    // Above every screen of the game.
    static constexpr int kSortingOrder = 5000;

    void ShowRateDialog(const RateDialogTexts& texts,
                        std::function<void(const std::string&)> answer) override;
    void ShowAlert(const std::string& title, const std::string& message,
                   const std::string& button) override;

  private:
    using Choice = std::pair<std::string, std::function<void()>>;
    // Builds the overlay named `name`; each choice is a button label and what it does.
    static engine::GameObject* build(const std::string& name, const std::string& title,
                                     const std::string& message, std::vector<Choice> choices);
};

}  // namespace platform
