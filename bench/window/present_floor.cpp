// The pair of the window's frame figures: a bare window of the game's size that
// clears and presents each frame with the same renderer flags as the game, so the
// intervals it records are what the display alone gives. Frame lines have the
// game's BRISKO_FRAME_TIMES layout (frame, interval, work, draw, present in ms, moving
// bodies and screen renderers, none here); a frame's work runs from before its events to the end of
// its present, and the first frame's line says when it came after the start.
//
//   bench_window_floor [FRAMES] [FILE]     (defaults: 300 frames, standard output)
// SDL_RENDER_DRIVER picks the renderer, as for the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    std::FILE* out = argc > 2 ? std::fopen(argv[2], "w") : stdout;
    if (frames <= 0 || !out) {
        std::fprintf(stderr, "usage: bench_window_floor [FRAMES] [FILE]\n");
        return 2;
    }
    const Uint64 processStart = SDL_GetPerformanceCounter();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "the video system could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("present floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot open a window with a renderer: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // SDL reports vsync on when it stands in for it too; an OpenGL renderer's swap
    // interval says whether the driver itself waits (1) or not (0).
    const std::string name = info.name ? info.name : "?";
    std::fprintf(out, "# bare window; renderer %s, vsync %s", name.c_str(),
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) ? "on" : "off");
    if (name.rfind("opengl", 0) == 0)
        std::fprintf(out, ", swap interval %d", SDL_GL_GetSwapInterval());
    std::fprintf(out, "\n");

    const double ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 lastPresent = 0;
    std::fprintf(out, "# frame interval work draw present moving-bodies screen-renderers\n");
    for (int i = 0; i < frames; ++i) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        // Something moves, so that no layer can skip an unchanged frame.
        SDL_SetRenderDrawColor(renderer, 24, 32, 56, 255);
        SDL_RenderClear(renderer);
        const SDL_Rect square{(i * 4) % 440, 430, 100, 100};
        SDL_SetRenderDrawColor(renderer, 236, 160, 64, 255);
        SDL_RenderFillRect(renderer, &square);
        const Uint64 drawn = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer);
        const Uint64 presented = SDL_GetPerformanceCounter();
        if (!lastPresent)
            std::fprintf(out, "# first frame %.1f ms after start\n",
                         static_cast<double>(presented - processStart) * ms);
        std::fprintf(out, "%d %.3f %.3f %.3f %.3f 0 0\n", i + 1,
                     lastPresent ? static_cast<double>(presented - lastPresent) * ms : 0.0,
                     static_cast<double>(presented - start) * ms,
                     static_cast<double>(drawn - start) * ms,
                     static_cast<double>(presented - drawn) * ms);
        lastPresent = presented;
    }
    if (out != stdout) std::fclose(out);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
