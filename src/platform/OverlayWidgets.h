#pragma once
// Small builders for the overlays the platform layer draws itself (the demo
// ads and the dialogs): a screen-wide top canvas, placed children, labels.

#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform::overlay {

engine::RectTransform* place(engine::GameObject* o, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 position, engine::Vec2 size,
                             engine::Vec2 pivot = {0.5f, 0.5f});
// A child anchored at its parent's centre.
engine::GameObject* child(engine::GameObject* parent, const std::string& name,
                          engine::Vec2 position, engine::Vec2 size);
// A centred text that lets presses through.
engine::Text* label(engine::GameObject* parent, const std::string& name, const std::string& text,
                    int size, int style, engine::Color color, engine::Vec2 position,
                    engine::Vec2 extent);
// A top-level canvas over the whole screen, made in the current world.
engine::GameObject* topCanvas(const std::string& name, int sortingOrder);

}  // namespace platform::overlay
