#include "engine/render/RenderModule.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/FramePacer.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/OutputFile.h"
#include "engine/Platform.h"
#include "engine/host/Host.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture.h"
#include "engine/render/WindowSurround.h"

namespace engine {

namespace {
// Close to the start of the process: statics are made as the program loads.
const auto g_loaded = std::chrono::steady_clock::now();
double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

// shutdown() clears each handle it releases, so running it again here after an explicit call or a
// failed start does nothing more.
RenderModule::~RenderModule() {
    shutdown();
}

bool RenderModule::start(Engine& engine, std::string* error) {
    engine_ = &engine;
    registerRenderComponents();
    const EngineConfig& cfg = engine.config();
    // Width and height fall back separately: a width of 0 with a height of 800 gives 540x800.
    int w = cfg.width > 0 ? cfg.width : 540, h = cfg.height > 0 ? cfg.height : 960;
    // The SDL error is read before shutdown(), whose own SDL calls could replace it.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        shutdown();
        return false;
    };
    // Missing fonts give a warning and the start goes on.
    if (!TTF_WasInit() && TTF_Init() != 0)
        EngineLog::warning(std::string("fonts are unavailable: ") + TTF_GetError());
    if (cfg.headless) {
        if (!makeOffscreen(w, h)) return fail("cannot draw off-screen");
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("the video system could not start");
        // Remembered so that shutdown() quits the video system only if this module started it.
        videoStarted_ = true;
        const auto t0 = std::chrono::steady_clock::now();
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        // The size is fitted here unless the host places the window itself.
        if (!host::placesWindow()) fitToDisplay(x, y, w, h);
        window_ = SDL_CreateWindow(cfg.title.c_str(), x, y, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return fail("cannot open the window");
        windowMs_ = msSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Falls back to software drawing when no accelerated renderer with vsync can be made.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail("cannot make a renderer for the window");
        rendererMs_ = msSince(t1);
        // Asks the finished renderer for its flags, since the fallback above does not request
        // vsync. The pacer must know whether presenting is expected to wait.
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        FramePacer::setPresentPaced((info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
        pacingFrames_ = 0;
    }
    Texture::setActiveRenderer(renderer_);
    scene_.setTargetFormat(target_ ? target_->format->format : SDL_GetWindowPixelFormat(window_));
    // Reads the real output size in pixels, which on a high-density display can be larger than the
    // window size asked for.
    resized();
    // The timing log is optional: if its file cannot be opened, an error is logged and the start
    // still succeeds.
    if (const char* file = std::getenv("BRISKO_FRAME_TIMES"); file && *file && window_) {
        frameTimes_ = std::fopen(file, "w");
        if (!frameTimes_) EngineLog::error(std::string("cannot write the frame times to ") + file);
    }
    return true;
}

// Builds the new surface and renderer completely before it releases the old pair, so a failure
// leaves the current output in use.
bool RenderModule::makeOffscreen(int w, int h) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        SDL_FreeSurface(target);
        return false;
    }
    // The old renderer goes before the old surface, because it draws into that surface.
    if (renderer_) {
        if (Texture::activeRenderer() == renderer_) Texture::setActiveRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
    }
    if (target_) SDL_FreeSurface(target_);
    target_ = target;
    renderer_ = renderer;
    // Textures upload again to the new renderer on their next use.
    Texture::setActiveRenderer(renderer_);
    return true;
}

void RenderModule::fitToDisplay(int& x, int& y, int& w, int& h) {
    // A centred window opens on the first display.
    SDL_Rect usable{};
    // Without usable bounds the arguments stay as they came, so the window keeps its size and SDL
    // centres it.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0 || w <= 0 ||
        h <= 0)
        return;
    // At most 90 % of the usable height and width, keeping the window's shape.
    const double scale = std::min({1.0, 0.9 * usable.h / h, 0.9 * usable.w / w});
    // A 540x960 window on a usable area of 1600x800 gets a scale of 0.75 and opens at 405x720,
    // placed 597 from the left and 40 from the top of that area. The 1.0 in the minimum prevents
    // enlarging, and the 1 here keeps a side from reaching zero.
    const int fw = std::max(1, static_cast<int>(w * scale));
    const int fh = std::max(1, static_cast<int>(h * scale));
    if (fw != w || fh != h)
        EngineLog::info("a window of " + std::to_string(w) + "x" + std::to_string(h) +
                        " does not fit the display; it opens at " + std::to_string(fw) + "x" +
                        std::to_string(fh));
    w = fw;
    h = fh;
    // Centred in the usable area (the full bounds may include a panel).
    x = usable.x + (usable.w - w) / 2;
    y = usable.y + (usable.h - h) / 2;
}

bool RenderModule::resize(int w, int h) {
    if (w <= 0 || h <= 0) return false;
    if (window_) {
        // The desktop full-screen flag contains this bit as well, so one test catches both modes.
        // Full screen is left first so that the new size applies to a normal window.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)
            SDL_SetWindowFullscreen(window_, 0);
        // The size is a request; resized() below reads back what the output really has.
        SDL_SetWindowSize(window_, w, h);
    } else if (target_ && (target_->w != w || target_->h != h)) {
        if (!makeOffscreen(w, h)) {
            EngineLog::error(std::string("cannot resize the off-screen surface: ") +
                             SDL_GetError());
            return false;
        }
    }
    resized();
    return true;
}

void RenderModule::beginFrame() {}

void RenderModule::resized() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        // One change can arrive by several routes, such as resize() and then the window's event.
        // An unchanged size stops here, so the world is told once.
        if (w == Screen::windowWidth() && h == Screen::windowHeight()) return;
        Screen::setSize(w, h);
        // Also when only the surround changed: the device's orientation may have.
        if (engine_) engine_->world().broadcastRectSizeChanged();
    }
}

void RenderModule::handleEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                      e.window.event == SDL_WINDOWEVENT_RESIZED)) {
        resized();
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
        // After a reset the contents of render targets are lost, so what the scene has cached must
        // be drawn again.
        scene_.invalidate();
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        // The window owns the keyboard, so its keys reach the input state here.
        Input::pushKey(e.key.keysym.sym);
        if (e.key.keysym.sym == SDLK_F11 && window_) {
            // Either full-screen mode counts as full, so F11 then returns to the window. Repeated
            // key events were filtered out above, so holding the key toggles once.
            bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            resized();
        } else if (e.key.keysym.sym == SDLK_F12) {
            // Only a request: render() takes the picture after the next frame is drawn.
            screenshotRequested_ = true;
        }
    }
}

void RenderModule::drawFrame() {
    if (!renderer_ || !engine_) return;
    // The world and the screens draw into the view; the bars around it come after.
    const WindowRect v = Screen::view();
    const SDL_Rect view{v.x, v.y, v.width, v.height};
    // The viewport confines the world to the view and is cleared again below, since the surround
    // needs the whole output.
    SDL_RenderSetViewport(renderer_, &view);
    stats_ = scene_.render(engine_->world(), renderer_);
    SDL_RenderSetViewport(renderer_, nullptr);
    Camera* cam = Camera::main();
    WindowSurround::draw(renderer_, v, Screen::windowWidth(), Screen::windowHeight(),
                         cam ? cam->backgroundColor : Color::black());
    drewFrame_ = true;
}

void RenderModule::render() {
    if (!renderer_) return;
    if (!window_ && engine_ && !engine_->config().drawHeadlessFrames) return;
    const uint64_t drawStart = SDL_GetPerformanceCounter();
    drawFrame();
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        std::time_t t = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        std::filesystem::path dir = engine_->config().dataDir.empty()
                                        ? std::filesystem::current_path()
                                        : engine_->config().dataDir;
        auto file = dir / (std::string("screenshot-") + stamp + ".png");
        if (saveScreenshot(file)) EngineLog::info("screenshot written to " + file.string());
    }
    if (!window_) return;
    const uint64_t now = SDL_GetPerformanceCounter();
    presentStart_ = now;
    SDL_RenderPresent(renderer_);
    const uint64_t presented = SDL_GetPerformanceCounter();
    if (stats_.screenRenderers > 0) presentedScreens_ = true;
    watchPacing(presented);
    drawMs_ = static_cast<double>(now - drawStart) * 1000.0 /
              static_cast<double>(SDL_GetPerformanceFrequency());
    presentedAt_ = presented;
}

void RenderModule::frameDone(uint64_t start, uint64_t end) {
    if (!frameTimes_ || !presentedAt_) return;
    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    if (!lastPresent_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        std::fprintf(frameTimes_,
                     "# first frame %.1f ms after start; window %.1f ms, renderer %.1f ms (%s)\n"
                     "# frame interval work draw present moving-bodies screen-renderers\n",
                     msSince(g_loaded), windowMs_, rendererMs_, info.name ? info.name : "?");
    }
    const PhysicsWorld* physics = engine_ ? engine_->world().physics() : nullptr;
    std::fprintf(frameTimes_, "%d %.3f %.3f %.3f %.3f %zu %d\n", engine_ ? engine_->framesRun() : 0,
                 lastPresent_ ? static_cast<double>(presentedAt_ - lastPresent_) * ms : 0.0,
                 static_cast<double>(end - start) * ms, drawMs_,
                 static_cast<double>(presentedAt_ - presentStart_) * ms,
                 physics ? physics->movingBodyCount() : size_t{0}, stats_.screenRenderers);
    lastPresent_ = presentedAt_;
    presentedAt_ = 0;
}

void RenderModule::watchPacing(uint64_t presented) {
    // The renderer asked for vsync; whether presenting really waits for the display
    // shows in how fast frames come while the loop does not sleep: a frame rate well
    // above the target means it does not (or the display is much faster), and the
    // loop paces itself.
    constexpr int kWatched = 60;
    // The verdict is reached once: after it the count stays above kWatched and later calls return
    // here. start() sets the count to 0 for a new window.
    if (pacingFrames_ > kWatched || !FramePacer::presentPaced()) return;
    // The first frame only starts the clock, so the time spent starting up is not measured.
    if (pacingFrames_++ == 0) {
        pacingSince_ = presented;
        return;
    }
    if (pacingFrames_ <= kWatched) return;
    const double seconds = static_cast<double>(presented - pacingSince_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double fps = (kWatched - 1) / seconds;
    const int target = FramePacer::targetFrameRate();
    // With a target of 60 the limit is 75 frames a second; above it the loop takes over the pace.
    // A target of 0 or less gives nothing to compare with, so nothing changes.
    if (target > 0 && fps > 1.25 * target) {
        FramePacer::setPresentPaced(false);
        EngineLog::info("presenting does not wait for the display here (" +
                        std::to_string(static_cast<int>(fps)) +
                        " frames a second): " + "the frame loop keeps the pace");
    }
}

// Returns a new surface that the caller must free, or nullptr on failure. Its bytes are in the
// order red, green, blue, alpha on every platform, which pixel() relies on.
SDL_Surface* RenderModule::readPixels() const {
    if (!renderer_) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) !=
        0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// Reads the whole frame back for a single pixel, so it is slow in a loop. A position outside the
// frame and a failed read both give four zeros.
SDL_Color RenderModule::pixel(int x, int y) const {
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* s = readPixels();
    if (!s) return c;
    if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
        // Rows are stepped by pitch, which may be more than 4 bytes times the width. With a pitch
        // of 400, x 3 and y 2 start at byte 812.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        c = {p[0], p[1], p[2], p[3]};
    }
    SDL_FreeSurface(s);
    return c;
}

bool RenderModule::saveScreenshot(const std::filesystem::path& file) const {
    SDL_Surface* s = readPixels();
    if (!s) {
        const std::string why =
            "cannot read the frame for the screenshot " + file.string() + ": " + SDL_GetError();
        EngineLog::error(why);
        OutputFile::addFailure(why);
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    OutputFile out;
    if (!out.open(file, "the screenshot", OutputFile::Kind::Whole)) {
        SDL_FreeSurface(s);
        return false;
    }
    // The encoder writes through the output file, which puts the picture in place
    // whole or not at all.
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (ok) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &out;
        rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
        rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
            auto* o = static_cast<OutputFile*>(c->hidden.unknown.data1);
            return o->write({static_cast<const char*>(p), size * n}) ? n : 0;
        };
        rw->close = [](SDL_RWops* c) -> int {
            SDL_FreeRW(c);
            return 0;
        };
        ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    }
    SDL_FreeSurface(s);
    if (!ok && !out.failed()) {
        const std::string why =
            "cannot write the screenshot " + file.string() + ": " + IMG_GetError();
        EngineLog::error(why);
        OutputFile::addFailure(why);
        out.discard();
        return false;
    }
    return out.close() && ok;
}

// The order matters: the last screenshot needs the renderer and the engine, the renderer goes
// before the window or surface it draws to, and the video system comes after the window.
void RenderModule::shutdown() {
    if (renderer_ && engine_ && !engine_->config().screenshot.empty()) {
        // A window's back buffer is gone after presenting, so draw the last frame again.
        if (window_ || !drewFrame_) drawFrame();
        saveScreenshot(engine_->config().screenshot);
    }
    if (renderer_) {
        // The scene's textures belong to this renderer, so they are released while it still
        // exists.
        scene_.releaseTextures();
        // Another renderer may have become the active one since, and that one must stay.
        if (Texture::activeRenderer() == renderer_) Texture::setActiveRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        // No window waits for the display any more, so the frame loop has to keep the pace itself.
        FramePacer::setPresentPaced(false);
    }
    window_ = nullptr;
    if (target_) SDL_FreeSurface(target_);
    target_ = nullptr;
    if (frameTimes_) std::fclose(frameTimes_);
    frameTimes_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    engine_ = nullptr;
}

}  // namespace engine
