#pragma once
// FramePacer: the frame rate the game asks for, and the pacing that holds a
// window's frame loop to it. Frames start on a fixed grid of 1/target seconds;
// a frame that presented early (vsync off, or a display faster than the
// target) waits out the rest of its share, and one that ran late starts the
// grid again rather than rushing to catch up. Headless loops keep their fixed
// step and are never paced.
//
// When presenting already waits for the display (vsync) at about the target rate
// or slower, the loop does not sleep as well: two clocks that disagree by a little
// (a display at 62.5 Hz, a grid at 60) make frames late by the difference and now
// and then skip a refresh. The renderer says which it is.

namespace engine {

class FramePacer {
  public:
    // Frames per second the game asks for; 0 or less: as fast as presenting allows.
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    // Whether presenting a frame waits for a display that refreshes at about the
    // target rate or slower.
    static void setPresentPaced(bool paced);
    static bool presentPaced();

    // Seconds to wait, at `now` (seconds on a steady clock), before the next frame
    // starts; called once at the end of every frame. 0 when no wait is due.
    double waitAfterFrame(double now);

  private:
    double nextStart_ = 0;
};

}  // namespace engine
