#pragma once
// Termination: how a desktop process ends when it is asked to from outside
// (SIGTERM, SIGINT, SIGHUP), whatever its frame is doing.
//
// The signal is taken by a thread of its own, never by the frame loop. It asks
// the loop to quit; the loop ends at the close of the frame it is in and the
// ordinary shutdown follows (settings flushed, output files put in place, the
// final screenshot). A frame that does not end within the grace period does not
// hold the process: the thread ends it by the signal (the event log and the soak
// report hold every line written until then). Nothing saved is lost that way, since the
// settings file is replaced atomically on every save and reaches the disk each
// frame; only what the stuck frame was doing is. A second signal ends the process
// at once, the same way. SIGPIPE is ignored, so that a reader that goes away is a
// write error that is reported, not a silent death.

#include <chrono>

namespace engine {

class Termination {
  public:
    // Starts the watch (once per process; again in a forked child).
    static void install();
    // Whether a signal asked the process to end; read by the frame loop.
    static bool requested();
    // The signal that did, or 0.
    static int signal();
    // The frame loop has ended: what follows is the shutdown.
    static void loopEnded();
    // How long a frame may still run once a signal came, and how long the shutdown
    // after it may take.
    static void setGrace(std::chrono::milliseconds frame, std::chrono::milliseconds shutdown);
    // After the shutdown of a run ended by a signal: ends the process by that
    // signal, as its parent expects of a process it signalled. Does nothing when
    // no signal came.
    static void endBySignal();
};

}  // namespace engine
