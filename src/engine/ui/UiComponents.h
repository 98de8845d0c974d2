#pragma once
// Registers the widget components (RectTransform, Canvas, CanvasGroup, Image,
// Text, Button, Toggle, Slider, ScrollRect, DragArea). Safe to call more than once.

namespace engine {

void registerUiComponents();

}  // namespace engine
