/*
 * Builds the objects that the overlays are assembled from. Each builder creates an object and
 * hands it to place first, so its rectangle exists before a text or canvas component is added.
 * child makes an object under a given parent, label puts a text on such a child, and topCanvas
 * makes a parentless root to hang them on.
 */
#include "platform/OverlayWidgets.h"

#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace platform::overlay {

engine::RectTransform* place(engine::GameObject* o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot) {
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// The new object joins the parent's own world, whereas topCanvas uses the current one. Both
// anchors are 0.5, so a position of {0, 0} puts it on the parent's centre.
engine::GameObject* child(engine::GameObject* parent, const std::string& name,
                          engine::Vec2 position, engine::Vec2 size) {
    auto* o = parent->world().createObject(name, parent);
    place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return o;
}

engine::Text* label(engine::GameObject* parent, const std::string& name, const std::string& text,
                    int size, int style, engine::Color color, engine::Vec2 position,
                    engine::Vec2 extent) {
    auto* t = child(parent, name, position, extent)->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = style;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

engine::GameObject* topCanvas(const std::string& name, int sortingOrder) {
    auto* root = engine::World::current().createObject(name);
    // Anchors from 0 to 1 with zero offset and zero size make the root stretch with its area
    // instead of having a fixed size.
    place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Like the game's screens: the whole reference fits on every screen shape.
    canvas->screenMatchMode = engine::ScreenMatchMode::Expand;
    return root;
}

}  // namespace platform::overlay
