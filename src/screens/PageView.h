#pragma once
// PageView: snaps a horizontally scrolled view of pages to the nearest whole
// page after a drag, easing there, and shows the dot of the current page.

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/PointerEvents.h"

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"

class PageView : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IEndDragHandler {
  public:
    engine::Ref<engine::ScrollRect> rect;
    float targethorizontal = 0;
    bool isDrag = false;
    std::vector<float> posList;
    int currentPageIndex = -1;
    std::function<void(int)> OnPageChanged;
    bool stopMove = true;
    float smooting = 4;
    float sensitivity = 0;
    float startTime = 0;
    float startDragHorizontal = 0;
    std::vector<engine::Ref<engine::GameObject>> sprite;  // the page dots

    PageView() = default;
    PageView(const PageView& o)
        : engine::Component(o),
          smooting(o.smooting),
          sensitivity(o.sensitivity),
          sprite(o.sprite) {}

    // The tiles of a paged grid: the children of every page under the view's
    // content, page by page (none without a view or content).
    static std::vector<engine::GameObject*> Tiles(const engine::ScrollRect* view);

    void pageTo(int index);
    // Only the first `pages` pages can be reached (at least one): the content is as
    // wide as they are, and only their dots show (none for a single page).
    void ShowPages(size_t pages);
    void SetPageIndex(int index);
    void ShowDot(int index);

    void OnBeginDrag(const engine::PointerData& e);
    void OnEndDrag(const engine::PointerData& e);
    void onBeginDrag(const engine::PointerData& e) override { OnBeginDrag(e); }
    void onEndDrag(const engine::PointerData& e) override { OnEndDrag(e); }

    void onAwake() override;
    void onEnable() override;
    void onUpdate() override;

  private:
    // The scroll positions of `pages` pages across the content.
    void Measure(size_t pages);
    float position() const;
    void setPosition(float p);
};
