#pragma once
// Time: frame delta (scaled and unscaled), the fixed step, the time scale,
// scaled/unscaled time since start and the frame count. The frame loop advances
// it; headless runs advance it by a fixed delta so they are deterministic.

namespace engine {

class Time {
  public:
    // The scaled frame delta; inside a fixed step, the fixed delta; 0 while the
    // application is paused.
    static float deltaTime() {
        if (s().paused) return 0.0f;
        return s().inFixed ? kFixedDelta : static_cast<float>(s().delta * s().scale);
    }
    static float unscaledDeltaTime() { return static_cast<float>(s().delta); }
    static float fixedDeltaTime() { return kFixedDelta; }
    static float timeScale() { return static_cast<float>(s().scale); }
    static void setTimeScale(float scale) { s().scale = scale < 0 ? 0 : scale; }
    // Scaled time since start-up, in seconds.
    static float time() { return static_cast<float>(s().scaledTime); }
    static double timeAsDouble() { return s().scaledTime; }
    static float unscaledTime() { return static_cast<float>(s().unscaledTime); }
    // Real time since start-up (in headless runs: the simulated time, for determinism).
    static float realtimeSinceStartup() { return static_cast<float>(s().realTime); }
    static double realtimeAsDouble() { return s().realTime; }
    static int frameCount() { return s().frame; }
    static bool inFixedStep() { return s().inFixed; }
    // While the application is paused scaled time stands still: deltaTime is 0 and
    // time() does not advance. Unscaled and real time go on.
    static bool paused() { return s().paused; }

    // Frame loop side.
    static void beginFrame(double unscaledDelta, double realNow) {
        State& st = s();
        ++st.frame;
        st.delta = unscaledDelta;
        st.unscaledTime += unscaledDelta;
        if (!st.paused) st.scaledTime += unscaledDelta * st.scale;
        st.realTime = realNow;
    }
    static void setInFixedStep(bool on) { s().inFixed = on; }
    static void setPaused(bool on) { s().paused = on; }
    static void reset() { s() = State{}; }

  private:
    static constexpr float kFixedDelta = 0.02f;
    struct State {
        double delta = 0;
        double scale = 1;
        double scaledTime = 0;
        double unscaledTime = 0;
        double realTime = 0;
        int frame = 0;
        bool inFixed = false;
        bool paused = false;
    };
    static State& s() {
        static State state;
        return state;
    }
};

}  // namespace engine
