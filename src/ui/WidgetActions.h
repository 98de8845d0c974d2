#pragma once
// The effects shared by the configurable widgets: windows by name, the pop-up
// window and widget events on the typed bus.

#include <string>

#include "engine/async/Routine.h"
#include "ui/WindowNames.h"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

namespace Brisko::WidgetActions {

inline constexpr const char* kPopUpWindow = WindowNames::kPopup;
inline constexpr const char* kPopUpEvent = "弹窗信息";

void createWindow(const std::string& name);
void closeWindow(const std::string& name);
// Opens the pop-up window, waits one frame, then sends it the text.
engine::Routine popUp(std::string info);
// An object event under `name` for each widget that exists, in this order; the
// button is also announced as itself, for handlers that take the pressed button.
void fireWidgetEvent(const std::string& name, engine::Toggle* toggle, engine::Button* btn,
                     engine::Slider* slider);

}  // namespace Brisko::WidgetActions
