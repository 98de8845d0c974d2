#pragma once
// AudioDevice: the one sound output of the game, through the mixer. Opening
// never fails the game: without a device the game runs silent after one
// warning. With no real device (silent, or the "dummy" driver of headless
// runs) sources follow their clips' lengths on the engine's clock instead of
// asking the mixer, so what plays stays deterministic.

#include <cstdint>

namespace engine {

class AudioDevice {
  public:
    enum class Mode { Closed, Silent, Dummy, Live };

    // Opens the device; `headless` picks the dummy driver unless SDL_AUDIODRIVER
    // names another. Returns true when the mixer is open (dummy or live).
    static bool open(bool headless);
    static void close();

    static Mode mode();
    // The mixer takes chunks (dummy or live device).
    static bool mixing() { return mode() == Mode::Dummy || mode() == Mode::Live; }
    // The mixer's playing state can be trusted (a live device).
    static bool live() { return mode() == Mode::Live; }
    // Output format while mixing.
    static int frequency();
    static uint16_t format();
    static int channels();
    // Changes each time the device opens, so converted sound data can be told stale.
    static uint64_t generation();
};

}  // namespace engine
