#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

EventSystem* g_current = nullptr;

template <typename I>
GameObject* nearestWith(GameObject* o) {
    // Climbs from the object itself to its ancestors, so a press on a label inside a button
    // reaches the button. A null start gives null, which lets a raycast result be passed in
    // unchecked.
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return o;
    return nullptr;
}

GameObject* nearestDragTarget(GameObject* o) {
    // One of the three drag interfaces is enough: begin, drag and end all go to the object found
    // here, and deliver passes over the components that lack the one being sent.
    for (; o; o = o->parent())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() &&
                (dynamic_cast<IBeginDragHandler*>(c.get()) ||
                 dynamic_cast<IDragHandler*>(c.get()) || dynamic_cast<IEndDragHandler*>(c.get())))
                return o;
    return nullptr;
}

template <typename I, typename F>
void deliver(const Ref<GameObject>& target, F&& fn) {
    GameObject* o = target.get();
    // An empty target ends here, so callers need not check for one.
    if (!o) return;
    // Handlers may add or remove components; walk a snapshot that keeps them alive.
    auto list = o->components();
    // The state is tested again for each component because a handler earlier in the list may have
    // destroyed or disabled it.
    for (auto& c : list)
        if (!c->isDestroyed() && c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<I*>(c.get()))
                callGuarded(*c, "pointer handler", [&] { fn(*h); });
}

void visit(GameObject* o, Vec2 canvasPoint, GameObject*& hit) {
    if (!o->activeInHierarchy()) return;
    // A group that does not block drops this object and everything below it; a hit found earlier
    // in the walk stays.
    for (auto* g : o->getComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return;
    // Later hits overwrite earlier ones: children win over their parent and later siblings over
    // earlier ones.
    for (auto* g : o->getComponents<Graphic>())
        if (g->enabled() && g->raycastTarget && g->raycast(canvasPoint)) hit = o;
    if (auto* s = o->getComponent<ScrollRect>(); s && s->enabled() && s->clipContent)
        if (auto* rt = o->getComponent<RectTransform>()) {
            // A point outside the clipping rectangle skips the children only, since the object's
            // own graphics were tested above.
            auto p = rt->placement();
            if (!p.rect.contains(p.toCanvas.inverse().apply(canvasPoint))) return;
        }
    for (auto& ch : o->children()) visit(ch.get(), canvasPoint, hit);
}

}  // namespace

EventSystem* EventSystem::current() {
    return g_current;
}
void EventSystem::setCurrent(EventSystem* system) {
    g_current = system;
}

GameObject* EventSystem::raycastUi(Vec2 screen) {
    auto canvases = Canvas::rootCanvases();
    // The list ascends by sortingOrder, so walking it backwards asks the top canvas first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        GameObject* hit = nullptr;
        // Graphics are tested in canvas units: at a scale of 0.5, pixel (270, 400) becomes (540,
        // 800).
        visit(&c->gameObject(), screen / c->scaleFactor(), hit);
        if (hit) return hit;
    }
    return nullptr;
}

PointerData EventSystem::data(Vec2 window) {
    PointerData d;
    d.windowPosition = window;
    d.position = {window.x, static_cast<float>(Screen::height()) - window.y};
    d.pressPosition = pressScreen_;
    // Measured from the previous position, so this must run before lastScreen_ moves on. For a
    // press or a release the delta is zero, as lastScreen_ already equals the position by then.
    d.delta = d.position - lastScreen_;
    if (Camera* cam = Camera::main())
        d.worldPosition = cam->screenToWorld({d.position.x, d.position.y, 0});
    d.pressWorldPosition = pressWorld_;
    d.dragging = dragging_;
    d.pressTarget = pressTarget_;
    return d;
}

void EventSystem::process(const std::vector<PointerEvent>& events) {
    for (auto& e : events) {
        switch (e.type) {
            case PointerEvent::Type::Down:
                down(e.pixel);
                break;
            case PointerEvent::Type::Move:
                move(e.pixel);
                break;
            case PointerEvent::Type::Up:
                up(e.pixel);
                break;
            case PointerEvent::Type::Cancel:
                cancel();
                break;
        }
    }
}

void EventSystem::down(Vec2 window) {
    // Finishing the old press first gives its targets their release, and the end of a drag, before
    // they are overwritten below.
    if (pressed_) up(window);  // a release we never saw
    Vec2 screen{window.x, static_cast<float>(Screen::height()) - window.y};
    pressScreen_ = lastScreen_ = screen;
    pressWorld_ = {};
    if (Camera* cam = Camera::main()) pressWorld_ = cam->screenToWorld({screen.x, screen.y, 0});
    pressed_ = true;
    dragging_ = false;
    GameObject* hit = raycastUi(screen);
    overUi_ = hit != nullptr;
    world_ = false;
    // A UI hit keeps the press from the drag areas even when no handler is found on it or above
    // it.
    if (hit) {
        pressTarget_ = hit;
        // Each role climbs on its own, so a button inside a list can take the click while the list
        // takes the drag.
        downTarget_ = nearestWith<IPointerDownHandler>(hit);
        clickTarget_ = nearestWith<IPointerClickHandler>(hit);
        dragTarget_ = nearestDragTarget(hit);
    } else {
        auto areas = World::current().findObjectsOfType<DragArea>();
        // A stable sort keeps areas of equal priority in the order they were found.
        std::stable_sort(areas.begin(), areas.end(),
                         [](DragArea* a, DragArea* b) { return a->priority > b->priority; });
        GameObject* target = nullptr;
        for (DragArea* a : areas)
            if (a->isActiveAndEnabled() && a->contains(pressWorld_)) {
                target = &a->gameObject();
                break;
            }
        world_ = target != nullptr;
        // The area's object takes every role, so other components on it can receive the click and
        // the drag too.
        pressTarget_ = downTarget_ = clickTarget_ = dragTarget_ = target;
    }
    PointerData d = data(window);
    deliver<IPointerDownHandler>(downTarget_, [&](IPointerDownHandler& h) { h.onPointerDown(d); });
}

void EventSystem::move(Vec2 window) {
    if (!pressed_) return;
    Vec2 screen{window.x, static_cast<float>(Screen::height()) - window.y};
    // Without a drag target dragging_ stays false, and a click remains possible however far the
    // pointer went. With a threshold of 10, moves of 4 pixels in one direction start the drag on
    // the third, at 12; its delta is still 4, and the whole way is position minus pressPosition.
    if (!dragging_ && dragTarget_ && Vec2::distance(screen, pressScreen_) >= dragThreshold) {
        dragging_ = true;
        PointerData d = data(window);
        deliver<IBeginDragHandler>(dragTarget_, [&](IBeginDragHandler& h) { h.onBeginDrag(d); });
    }
    if (dragging_) {
        PointerData d = data(window);
        deliver<IDragHandler>(dragTarget_, [&](IDragHandler& h) { h.onDrag(d); });
    }
    lastScreen_ = screen;
}

void EventSystem::up(Vec2 window) {
    if (!pressed_) return;
    Vec2 screen{window.x, static_cast<float>(Screen::height()) - window.y};
    // A release at a new position counts as a move first, so a drag can still begin or get its
    // last step before dragging_ is read below.
    if (screen.x != lastScreen_.x || screen.y != lastScreen_.y) move(window);
    PointerData d = data(window);
    deliver<IPointerUpHandler>(downTarget_, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    if (!dragging_ && clickTarget_) {
        bool same = false;
        if (world_) {
            auto* area = clickTarget_->getComponent<DragArea>();
            same = area && area->contains(d.worldPosition);
        } else {
            // Handler objects are compared, not the graphics hit: pressing a button's label and
            // releasing on its background is still a click.
            same = nearestWith<IPointerClickHandler>(raycastUi(screen)) == clickTarget_.get();
        }
        if (same)
            deliver<IPointerClickHandler>(clickTarget_,
                                          [&](IPointerClickHandler& h) { h.onPointerClick(d); });
    }
    if (dragging_)
        deliver<IEndDragHandler>(dragTarget_, [&](IEndDragHandler& h) { h.onEndDrag(d); });
    // Cleared after the deliveries, so handlers that ask pressed() during a release still get
    // true.
    pressed_ = dragging_ = false;
    pressTarget_ = downTarget_ = clickTarget_ = dragTarget_ = nullptr;
}

void EventSystem::cancel() {
    if (!pressed_) return;
    const Vec2 window{lastScreen_.x, static_cast<float>(Screen::height()) - lastScreen_.y};
    PointerData d = data(window);
    d.cancelled = true;
    deliver<IPointerUpHandler>(downTarget_, [&](IPointerUpHandler& h) { h.onPointerUp(d); });
    if (dragging_)
        deliver<IEndDragHandler>(dragTarget_, [&](IEndDragHandler& h) { h.onEndDrag(d); });
    pressed_ = dragging_ = false;
    pressTarget_ = downTarget_ = clickTarget_ = dragTarget_ = nullptr;
}

}  // namespace engine
