#pragma once
// UILevel: the panel of the level-select window: pages of level buttons that
// show, each time the window opens, which levels are passed (with their best
// stars), which one is current and which are still locked, and the stars earned
// over every level. It opens on the page of the level to play.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "framework/TypeName.h"
#include "ui/UISub.h"

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/WindowNames.h"

class UILevel : public Vorn::UISub {
  public:
    static constexpr const char* kWindowName = WindowNames::kLevelSelect;

    std::vector<std::string> allSprites;  // 0 locked, 1 passed, 2 current
    int32_t pageLevel = 20;
    engine::Ref<engine::Text> title;
    // "57/339": the stars earned over every level.
    engine::Ref<engine::Text> starTotal;
    engine::Ref<engine::ScrollRect> rect;
    std::vector<engine::Ref<engine::GameObject>> pageList;

    UILevel() = default;
    UILevel(const UILevel& o)
        : UISub(o),
          allSprites(o.allSprites),
          pageLevel(o.pageLevel),
          title(o.title),
          starTotal(o.starTotal) {}

    void Init();
    void OnReturnLobby();

    void onStart() override;
    void OnShowing() override { Init(); }

  private:
    // The button's row of stars: `best` of them lit; none shown for -1 unless the
    // level is `passed`.
    static void showStars(engine::GameObject& item, int best, bool passed);
};

VORN_TYPE_NAME(UILevel, "UILevel")
