// The browser page: the browser calls the frames (one per animation frame), the
// settings live in the page's persistent storage, and the font is packed with
// the assets.
//
// The page mounts the storage at the data directory before the game starts and
// defines Module.persistStorage(), which commits the mounted files to it. It
// turns the phone's back button into brisko_back(), covers the game while the
// phone is held sideways (brisko_set_covered()), hands over the player's own
// pictures (brisko_drop()), and leaves once the game has ended
// (Module.gameEnded(), called here after the last frame).

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Engine.h"
#include "engine/host/Host.h"
#include "engine/ui/EventSystemModule.h"

namespace engine::host {

namespace {

constexpr const char* kPackedFont = "/fonts/cjk.ttf";

// How long the game's own work took in each frame since the last report.
struct FrameTimes {
    std::vector<double> ms;
    char report[160] = "{}";
};
FrameTimes& frameTimes() {
    static FrameTimes t;
    return t;
}

void frameOnce(void* arg) {
    auto* engine = static_cast<Engine*>(arg);
    if (!engine->running()) {
        emscripten_cancel_main_loop();
        engine->shutdown();
        EM_ASM({
            if (Module["gameEnded"]) Module["gameEnded"]();
        });
        return;
    }
    double start = emscripten_get_now();
    engine->frame();
    auto& t = frameTimes().ms;
    // Unread, only the latest frames are kept.
    if (t.size() >= 20000) t.erase(t.begin(), t.begin() + 10000);
    t.push_back(emscripten_get_now() - start);
}

// A hidden page gets no animation frames. One more frame delivers the window's
// hidden event to the game (its pause), then the loop stops until the page is
// shown again. Sound stops with the frames: the browser's audio context is
// suspended, and resumed on return only if it was running (before the first tap
// a browser keeps it suspended, and so does this).
EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    if (e->hidden) {
        frameOnce(arg);
        emscripten_pause_main_loop();
        EM_ASM({
            var audio = Module["SDL2"] && Module["SDL2"].audioContext;
            if (audio && audio.state == "running") {
                Module["soundHeld"] = true;
                audio.suspend();
            }
        });
    } else {
        emscripten_resume_main_loop();
        EM_ASM({
            var audio = Module["SDL2"] && Module["SDL2"].audioContext;
            if (audio && Module["soundHeld"]) audio.resume();
            Module["soundHeld"] = false;
        });
    }
    return EM_FALSE;
}

// A touch the system takes over (a gesture, a call) ends the press without
// acting. The window's own handler would treat it as a release, and asks the
// browser to cancel an event that cannot be cancelled.
EM_BOOL touchCancelled(int, const EmscriptenTouchEvent*, void*) {
    EventSystemModule::postPointerCancel();
    return EM_FALSE;
}

constexpr const char* kCanvas = "#canvas";

// The browser's audio context is closed with the game's sound when the game
// ends or the page goes, and the sound may open a new one meanwhile; a resume
// that a tap asked for may still be pending then, and its failure says nothing
// the player or the page needs to hear.
void quietAudioResume() {
    EM_ASM({
        var kind = window.AudioContext || window.webkitAudioContext;
        if (!kind || kind.prototype.quietResume) return;
        var resume = kind.prototype.resume;
        kind.prototype.resume = function() {
            var asked = resume.apply(this, arguments);
            asked.catch(function(){});
            return asked;
        };
        kind.prototype.quietResume = true;
    });
}

}  // namespace

bool runFrameLoop(Engine& engine) {
    quietAudioResume();
    emscripten_set_visibilitychange_callback(&engine, EM_FALSE, visibilityChanged);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, touchCancelled);
    // Does not return: the browser calls the frames from here on.
    emscripten_set_main_loop_arg(frameOnce, &engine, 0, EM_TRUE);
    return true;
}

bool placesWindow() {
    return true;
}

bool canQuit() {
    return true;
}

bool picksFiles() {
    return true;
}

void settingsStored() {
    EM_ASM({
        if (Module["persistStorage"]) Module["persistStorage"]();
    });
}

std::string cjkFontPath() {
    std::error_code ec;
    return std::filesystem::exists(kPackedFont, ec) ? kPackedFont : "";
}

void releaseFontLookup() {}

}  // namespace engine::host

// The phone's back button, as the page hears it: the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void brisko_back() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
    }
}

// A picture the player picked in the page or dropped on its canvas, once the
// page has written it into the game's file system: the game hears it as the
// window's file drop, as on the desktop. As SDL does, the event carries its own
// copy of the path, which the event's reader frees.
extern "C" EMSCRIPTEN_KEEPALIVE void brisko_drop(const char* path) {
    if (!path || !*path) return;
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    SDL_Window* window = SDL_GetKeyboardFocus();
    if (!window) window = SDL_GetMouseFocus();
    e.drop.windowID = window ? SDL_GetWindowID(window) : 0;
    e.drop.timestamp = SDL_GetTicks();
    e.drop.file = SDL_strdup(path);
    if (!e.drop.file) return;
    // Not queued (drops switched off, or the queue full): nobody will free it.
    if (SDL_PushEvent(&e) != 1) SDL_free(e.drop.file);
}

// The page covers the game (a phone held sideways): the game pauses as it does
// in the background, and resumes when uncovered; a level in play waits on its
// pause card for the player.
extern "C" EMSCRIPTEN_KEEPALIVE void brisko_set_covered(int covered) {
    if (engine::Engine* e = engine::Engine::instance()) e->setApplicationPaused(covered != 0);
}

// The page's measurement hook: the game's work per frame (mean, 95th percentile
// and worst, in milliseconds) over the frames since the last call, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brisko_frame_stats() {
    auto& t = engine::host::frameTimes();
    std::vector<double> ms = std::move(t.ms);
    t.ms.clear();
    if (ms.empty()) {
        std::snprintf(t.report, sizeof t.report, "{\"frames\":0}");
        return t.report;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::snprintf(t.report, sizeof t.report,
                  "{\"frames\":%zu,\"mean\":%.3f,\"p95\":%.3f,\"max\":%.3f}", ms.size(),
                  sum / static_cast<double>(ms.size()), ms[ms.size() * 95 / 100], ms.back());
    return t.report;
}
