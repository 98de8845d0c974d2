#pragma once
// RenderModule: the window (portrait, resizable; F11 toggles fullscreen, F12
// saves a screenshot) and the drawing of every frame. The first window fits the
// display it opens on (at most 90 % of its usable height and width, centred).
// The game draws into the view (Screen), a portrait part of the window; the
// window's surround is filled around it (WindowSurround). Every change of the
// window's size tells the world (onRectSizeChanged), so that the camera, the
// playfield and the screens fit themselves to the new view. Headless
// runs draw with the software renderer into an off-screen surface of the
// configured size, so pixels and screenshots work without a display. With a
// screenshot file in the configuration the last frame is written there as a PNG
// at shutdown.
//
// With BRISKO_FRAME_TIMES=FILE in the environment, a window run writes one line for
// every presented frame to FILE: the frame's number; milliseconds since the previous
// present (0 for the first); milliseconds the whole frame took, from its start before
// its events to the end of its present; of that, the milliseconds spent drawing and
// those presenting took (with any wait for the display); the bodies the physics
// moves (the balls in play); and the screens' renderers drawn (a screen that is still
// being built draws fewer). A first line (#) says when the first frame came after
// the program started and what making the window and its renderer took.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/render/GeometryBatch.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class RenderModule : public EngineModule {
  public:
    RenderModule() = default;
    ~RenderModule() override;

    bool start(Engine& engine, std::string* error) override;
    void handleEvent(const SDL_Event& e) override;
    void beginFrame() override;
    void frameDone(uint64_t start, uint64_t end) override;
    void render() override;
    void shutdown() override;

    // Draws the world now (without presenting); the frame loop calls this through render().
    void drawFrame();
    const RenderStats& lastStats() const { return stats_; }
    // A frame that showed the screens (something of a canvas) has been presented.
    bool presentedScreens() const { return presentedScreens_; }
    const SceneRenderer& sceneRenderer() const { return scene_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }

    // Resizes the window (leaving fullscreen) or the off-screen surface to w x h pixels,
    // as a player dragging the window's edge would. False with a logged reason on failure.
    bool resize(int w, int h);

    // The current frame's pixels as an RGBA32 surface (caller frees), or nullptr.
    SDL_Surface* readPixels() const;
    // Color of one window pixel (y down) of the last frame.
    SDL_Color pixel(int x, int y) const;
    // Writes the last frame as a PNG; false (with a logged reason) on failure.
    bool saveScreenshot(const std::filesystem::path& file) const;

  private:
    void resized();
    // The first window's position and size on the display it opens on.
    static void fitToDisplay(int& x, int& y, int& w, int& h);
    bool makeOffscreen(int w, int h);

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless drawing surface
    bool videoStarted_ = false;
    bool screenshotRequested_ = false;
    bool drewFrame_ = false;
    bool presentedScreens_ = false;
    SceneRenderer scene_;
    RenderStats stats_;
    void watchPacing(uint64_t presented);

    std::FILE* frameTimes_ = nullptr;
    uint64_t lastPresent_ = 0, presentStart_ = 0, presentedAt_ = 0;
    double drawMs_ = 0;
    // Whether presenting waits for the display, as seen over the first frames.
    uint64_t pacingSince_ = 0;
    int pacingFrames_ = 0;
    double windowMs_ = 0, rendererMs_ = 0;
};

}  // namespace engine
