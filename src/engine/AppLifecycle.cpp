/*
 * Keeps one flag per reason to pause and answers each lifecycle event with the combined result.
 * The flags are independent, so ending one reason does not resume while another holds: minimise,
 * lose focus, then restore still gives true until focus is gained.
 */
#include "engine/AppLifecycle.h"

#include <SDL.h>

namespace engine {

std::optional<bool> AppLifecycle::onEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                // A minimised window can go straight to maximised, so this event must clear the
                // flag too.
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    return std::nullopt;
            }
            break;
        // The two events of each pair set the same value, so receiving both is harmless.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        default:
            return std::nullopt;
    }
    // Returned even if nothing changed; the caller compares it with its own state.
    return paused();
}

}  // namespace engine
