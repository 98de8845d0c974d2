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

// CatchUp: how much game time a window's frame may take on, so that the fixed steps
// it owes fit the frame. The frame loop catches up on steps that fell behind, but
// each step it runs makes the frame longer and the next one owe more: with steps
// that cost more than they simulate (thousands of balls) that ends in frames of the
// maximum catch-up standing still. Instead a frame runs only the steps that fit
// `budget` seconds at what recent steps cost (at least one), and the game's clock
// moves on only by those steps: the game slows down, and the frame rate holds.
// Headless runs, with their fixed frame time, never owe more than a step and are
// not touched.
class CatchUp {
  public:
    CatchUp(double fixedStep, double budget, int maxSteps)
        : fixed_(fixedStep), budget_(budget), maxSteps_(maxSteps) {}

    // Unscaled seconds the frame moves the game's clock: `realDelta`, or less when the
    // steps owed would not fit. `owed` is the scaled time already waiting for a step.
    double frameDelta(double realDelta, double owed, double timeScale) const;
    // The steps a frame may run.
    int affordableSteps() const;
    // A fixed step just ran in `seconds`.
    void stepTook(double seconds);
    // What a step is reckoned to cost now.
    double stepCost() const { return cost_; }

  private:
    double fixed_, budget_;
    int maxSteps_;
    double cost_ = 0;
};

}  // namespace engine
