#pragma once
// AudioDevice: the one sound output of the game, through the mixer. Opening
// never fails the game: without a device the game runs silent after one
// warning. With no real device (silent, or the "dummy" driver of headless
// runs) sources follow their clips' lengths on the engine's clock instead of
// asking the mixer, so what plays stays deterministic.
//
// Finding a sound device can take a tenth of a second (sound servers and cards
// probed one after another, the thread of a device that failed joined), so a
// window's game asks for it to be opened later, once its first frame is shown, and
// then opens it on a thread of its own while the frames go on; the main thread
// takes the device in once it is open. Any question about the device before then
// opens it at once, or waits for the opening under way.

#include <cstdint>

namespace engine {

class AudioDevice {
  public:
    enum class Mode { Closed, Silent, Dummy, Live };

    // Opens the device; `headless` picks the dummy driver unless SDL_AUDIODRIVER
    // names another. Returns true when the mixer is open (dummy or live).
    static bool open(bool headless);
    // Asks for open(headless) later: at openPending() or at the first question about
    // the device below, whichever comes first.
    static void openLater(bool headless);
    // Opens the device asked for by openLater; nothing when none waits.
    static void openPending();
    // Starts opening the device asked for by openLater on a thread of its own; nothing
    // when none waits. takeOpened() takes it in once it is open.
    static void openInBackground();
    // An opening started by openInBackground is under way or not yet taken in.
    static bool opening();
    // Takes in the device once its opening in the background is done; nothing before.
    static void takeOpened();
    // Waits for the opening under way and takes the device in; whether it is mixing.
    static bool finishOpening();
    // An opening asked for by openLater still waits.
    static bool pending();
    static void close();

    static Mode mode();
    // The mixer takes chunks (dummy or live device).
    static bool mixing() { return mode() == Mode::Dummy || mode() == Mode::Live; }
    // The mixer is open already, without opening one that waits: for the callers that
    // only act on what plays (nothing plays on a device not yet opened).
    static bool mixingNow();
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
