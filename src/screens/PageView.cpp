#include "screens/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

void PageView::onAwake() {
    rect = engine::Ref<engine::ScrollRect>(gameObject().getComponent<engine::ScrollRect>());
    engine::ScrollRect* view = rect.get();
    engine::RectTransform* content = view ? view->content.get() : nullptr;
    Measure(content ? content->gameObject().children().size() : 0);
}

void PageView::ShowPages(size_t pages) {
    engine::ScrollRect* view = rect.get();
    engine::RectTransform* content = view ? view->content.get() : nullptr;
    auto* own = gameObject().getComponent<engine::RectTransform>();
    if (!content || !own) return;
    pages = std::max<size_t>(1, std::min(pages, content->gameObject().children().size()));
    content->setSizeDelta({own->rect().width * static_cast<float>(pages), content->sizeDelta.y});
    Measure(pages);
    for (size_t i = 0; i < sprite.size(); ++i)
        if (engine::GameObject* dot = sprite[i].get())
            if (engine::GameObject* place = dot->parent()) place->setActive(i < pages && pages > 1);
}

void PageView::Measure(size_t pages) {
    posList.clear();
    engine::ScrollRect* view = rect.get();
    engine::RectTransform* content = view ? view->content.get() : nullptr;
    auto* own = gameObject().getComponent<engine::RectTransform>();
    if (!content || !own) return;
    const float c = content->rect().width;
    const float v = own->rect().width;
    posList.push_back(0);
    // Content no wider than the view cannot scroll; every page then sits at 0.
    if (c > v)
        for (size_t i = 1; i + 1 < pages; ++i)
            posList.push_back(v * static_cast<float>(i) / (c - v));
    posList.push_back(1);
}

void PageView::onEnable() {
    pageTo(0);
    // SetPageIndex returns early if page 0 is already current, so the dots are set here as well.
    for (size_t i = 0; i < sprite.size(); ++i)
        if (engine::GameObject* dot = sprite[i].get()) dot->setActive(i == 0);
}

void PageView::onUpdate() {
    if (isDrag || stopMove) return;
    startTime += static_cast<float>(engine::Time::deltaTime());
    const float t = startTime * smooting;
    const float p = position();
    // The step is a growing share of the distance left, and at t = 1 it lands exactly on the
    // target. With smooting at 4 that takes 0.25 s.
    setPosition(p + (targethorizontal - p) * std::clamp(t, 0.0f, 1.0f));
    if (t >= 1) stopMove = true;
}

float PageView::position() const {
    engine::ScrollRect* view = rect.get();
    return view ? view->horizontalNormalizedPosition() : 0.0f;
}

void PageView::setPosition(float p) {
    if (engine::ScrollRect* view = rect.get()) view->setHorizontalNormalizedPosition(p);
}

void PageView::pageTo(int index) {
    if (index >= 0 && static_cast<size_t>(index) < posList.size()) {
        setPosition(posList[static_cast<size_t>(index)]);
        SetPageIndex(index);
    } else {
        engine::EngineLog::warning("页码不存在");
    }
}

void PageView::SetPageIndex(int index) {
    if (index == currentPageIndex) return;
    ShowDot(index);
    // Stored before the callback, so a listener that asks for the current page gets the new one.
    currentPageIndex = index;
    if (OnPageChanged) OnPageChanged(index);
}

void PageView::ShowDot(int index) {
    for (size_t i = 0; i < sprite.size(); ++i)
        if (engine::GameObject* dot = sprite[i].get()) dot->setActive(static_cast<int>(i) == index);
}

void PageView::OnBeginDrag(const engine::PointerData&) {
    isDrag = true;
    startDragHorizontal = position();
}

void PageView::OnEndDrag(const engine::PointerData&) {
    float p = position();
    // Carries the drag on by a share of its length, so a short swipe can turn the page. From 0 to
    // 0.15 with sensitivity 0.5 gives 0.225, nearer to a stop at 0.333 than to 0, where 0.15 alone
    // would fall back.
    p = std::min(p + (p - startDragHorizontal) * sensitivity, 1.0f);
    size_t best = 0;
    for (size_t i = 1; i < posList.size(); ++i)
        if (std::fabs(posList[i] - p) < std::fabs(posList[best] - p)) best = i;
    if (!posList.empty()) {
        SetPageIndex(static_cast<int>(best));
        targethorizontal = posList[best];
    }
    // Restarts the glide from the release point, even if the page stays the same.
    isDrag = false;
    startTime = 0;
    stopMove = false;
}

std::vector<engine::GameObject*> PageView::Tiles(const engine::ScrollRect* view) {
    std::vector<engine::GameObject*> out;
    const engine::RectTransform* content = view ? view->content.get() : nullptr;
    if (!content) return out;
    for (const auto& page : content->gameObject().children())
        for (const auto& tile : page->children()) out.push_back(tile.get());
    return out;
}
