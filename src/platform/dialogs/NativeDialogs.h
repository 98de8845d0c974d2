#pragma once
// The rate-the-app dialog and the simple alert, as the services ask for them.
// The desktop backend draws them as an in-game overlay; tests answer them by hand.

#include <functional>
#include <string>

namespace platform {

struct RateDialogTexts {
    std::string title;
    std::string message;
    std::string positive;  // goes to the store: answer "2"
    std::string neutral;   // remind later: answer "1"
    std::string negative;  // never: answer "0"
    std::string appId;
};

class INativeDialogs {
  public:
    virtual ~INativeDialogs() = default;
    // Shows the dialog; `answer` receives "0", "1" or "2" once, when the player chooses.
    virtual void ShowRateDialog(const RateDialogTexts& texts,
                                std::function<void(const std::string&)> answer) = 0;
    virtual void ShowAlert(const std::string& title, const std::string& message,
                           const std::string& button) = 0;
};

}  // namespace platform
