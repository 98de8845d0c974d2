#include "engine/ui/EventSystemModule.h"

#include <SDL.h>

#include "engine/Input.h"
#include "engine/Platform.h"

namespace engine {

namespace {
Uint32 cancelEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Window coordinates -> pixels of the view (they differ on high-density displays, and
// by the surround when the window is not of the view's shape).
Vec2 toPixels(Uint32 windowId, int x, int y) {
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // The division needs a real size; with no window or an empty one the coordinates pass
        // through unscaled. In a window 400 units wide and 800 pixels across, x = 100 becomes 200.
        if (ww > 0 && wh > 0) {
            p.x *= static_cast<float>(Screen::windowWidth()) / static_cast<float>(ww);
            p.y *= static_cast<float>(Screen::windowHeight()) / static_cast<float>(wh);
        }
    }
    return Screen::windowToView(p);
}
}  // namespace

void EventSystemModule::postPointerCancel() {
    const Uint32 type = cancelEventType();
    if (type == static_cast<Uint32>(-1)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

bool EventSystemModule::start(Engine&, std::string*) {
    EventSystem::setCurrent(&system_);
    return true;
}

void EventSystemModule::shutdown() {
    // Another system may have been made current since, and that one is left in place.
    if (EventSystem::current() == &system_) EventSystem::setCurrent(nullptr);
}

void EventSystemModule::handleEvent(const SDL_Event& e) {
    using T = PointerEvent::Type;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their mouse echoes would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Input::push({e.type == SDL_MOUSEBUTTONDOWN ? T::Down : T::Up,
                         toPixels(e.button.windowID, e.button.x, e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::push({T::Move, toPixels(e.motion.windowID, e.motion.x, e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) return;
            const Vec2 p =
                Screen::windowToView({e.tfinger.x * static_cast<float>(Screen::windowWidth()),
                                      e.tfinger.y * static_cast<float>(Screen::windowHeight())});
            T type = e.type == SDL_FINGERDOWN ? T::Down : e.type == SDL_FINGERUP ? T::Up : T::Move;
            if (type == T::Up) finger_ = -1;
            Input::push({type, p});
            break;
        }
        default:
            if (e.type == cancelEventType() && e.type != static_cast<Uint32>(-1)) {
                finger_ = -1;
                Input::push({T::Cancel, {}});
            }
            break;
    }
}

void EventSystemModule::beginFrame() {
    system_.process(Input::takePointerEvents());
}

}  // namespace engine
