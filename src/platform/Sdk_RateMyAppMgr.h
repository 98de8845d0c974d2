#pragma once
// Asks the player to rate the app after a won level, and remembers the answer:
// a refusal or a rating ends the prompts for good, "later" postpones them by
// four levels. The state is stored on answer "later" and whenever the
// application is paused.

#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "engine/async/Routine.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"
#include "platform/StringTableTexts.h"
#include "services/AllDelegate.h"

namespace platform {
class INativeDialogs;
}

namespace Vorn {

class SaverMgr;

class Sdk_RateMyAppMgr : public MonoSingleton<Sdk_RateMyAppMgr> {
  public:
    class Date {
      public:
        // -1 never answered; 0 refused; 1 asked to be reminded later; 2 went to rate.
        int32_t rated = -1;
        // The lowest won level at which the prompt may open while rated is -1 or 1.
        int32_t targetLevel = 4;

        static void describeFields(engine::FieldSet<Date>& s) {
            s.field("rated", &Date::rated).field("targetLevel", &Date::targetLevel);
        }
    };

    // String table ids of the dialog's texts.
    static constexpr uint32_t kTitle = 17, kMessage = 18, kPositive = 19, kNegative = 20,
                              kNeutral = 21, kThanks = 27;
    static constexpr int kThanksDelayFrames = 30;

    Date dt;
    SaverMgr* saver = nullptr;
    platform::StringTableTexts local;

    Sdk_RateMyAppMgr() = default;
    Sdk_RateMyAppMgr(const Sdk_RateMyAppMgr& other) : MonoSingleton(other) {}

    // The dialogs every prompt uses; nullptr restores the in-game overlay.
    static void UseDialogs(platform::INativeDialogs* dialogs);
    static platform::INativeDialogs& dialogs();

    void OnEnd(const AllDelegate::GameEndUIPop& obj);
    void TryRateMyApp(const AllDelegate::GameEndUIPop& obj);
    // The dialog's answer: "0", "1" or "2"; anything else changes nothing.
    void AppRated(const std::string& obj);

    void onAwake() override;
    void onApplicationPause(bool paused) override;

  private:
    engine::Routine thankLater();
    static inline platform::INativeDialogs* dialogs_ = nullptr;
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::Sdk_RateMyAppMgr, "Vorn.Sdk_RateMyAppMgr")
VORN_TYPE_NAME(Vorn::Sdk_RateMyAppMgr::Date, "Vorn.Sdk_RateMyAppMgr+Date")
