/*
 * Plain data carriers, told apart by their C++ type: a sender fills in the fields it knows and the
 * initializers here cover the rest.
 */
#pragma once
// The payloads of the framework's game-phase events on the typed event bus. Each
// structure's bus name is its own name.

#include <cstdint>

#include "engine/Math.h"
#include "framework/TypeName.h"

namespace Vorn {

class AllDelegate {
  public:
    // Carries no data; the type alone is the message.
    struct GameMainMenu {};
    struct GameStartNew {
        int32_t currentLevel = 0;
        bool lastIsWin = false;
    };
    // The position has no initializer here, so its starting value is whatever Vec3 gives itself.
    struct GameStartRevive {
        engine::Vec3 positon;
    };
    // The first two fields stand in the opposite order to GameStartNew. Positional braces such as
    // {1, false} compile for both, but here they set lastIsWin to true and currentLevel to 0, so
    // name the fields when filling it.
    struct BeforeGameStart {
        bool lastIsWin = false;
        int32_t currentLevel = 0;
        bool isCurrentLevelRnd = false;
    };
    // Holds no win flag; GameEndUIPop is the end event that has one.
    struct GameEnd {
        int32_t currentLevel = 0;
        bool is2ndLose = false;
        bool isToSettle = false;
    };
    struct GameEndUIPop {
        int32_t currentLevel = 0;
        bool is2ndLose = false;
        bool isWin = false;
    };
    struct GameEntry {
        int32_t currentLevel = 0;
        bool isCurrentLevelRnd = false;
    };
    struct Level_LoseGenerate {
        bool isStart = false;
    };
    struct Level_ChangeCompTier {
        int32_t compTier = 0;
    };
    struct Level_ChangeScore {
        int32_t score = 0;
    };
    struct Level_ChangeExp {
        float value = 0;
    };
};

}  // namespace Vorn

// The names are literals, with a plus sign between the outer and the nested type. Renaming a
// structure does not change its string, so both must be edited together.
VORN_TYPE_NAME(Vorn::AllDelegate, "Vorn.AllDelegate")
VORN_TYPE_NAME(Vorn::AllDelegate::GameMainMenu, "Vorn.AllDelegate+GameMainMenu")
VORN_TYPE_NAME(Vorn::AllDelegate::GameStartNew, "Vorn.AllDelegate+GameStartNew")
VORN_TYPE_NAME(Vorn::AllDelegate::GameStartRevive, "Vorn.AllDelegate+GameStartRevive")
VORN_TYPE_NAME(Vorn::AllDelegate::BeforeGameStart, "Vorn.AllDelegate+BeforeGameStart")
VORN_TYPE_NAME(Vorn::AllDelegate::GameEnd, "Vorn.AllDelegate+GameEnd")
VORN_TYPE_NAME(Vorn::AllDelegate::GameEndUIPop, "Vorn.AllDelegate+GameEndUIPop")
VORN_TYPE_NAME(Vorn::AllDelegate::GameEntry, "Vorn.AllDelegate+GameEntry")
VORN_TYPE_NAME(Vorn::AllDelegate::Level_LoseGenerate, "Vorn.AllDelegate+Level_LoseGenerate")
VORN_TYPE_NAME(Vorn::AllDelegate::Level_ChangeCompTier, "Vorn.AllDelegate+Level_ChangeCompTier")
VORN_TYPE_NAME(Vorn::AllDelegate::Level_ChangeScore, "Vorn.AllDelegate+Level_ChangeScore")
VORN_TYPE_NAME(Vorn::AllDelegate::Level_ChangeExp, "Vorn.AllDelegate+Level_ChangeExp")
