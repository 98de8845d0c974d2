#pragma once
// The time source the scheduler reads. The engine's frame timing implements it;
// tests use ManualClock.

namespace engine {

// Scaled time stops while the time scale is 0; real time always runs.
enum class TimeKind { Scaled, Real };

struct Clock {
    virtual ~Clock() = default;
    virtual int frameCount() const = 0;
    virtual double scaledTime() const = 0;
    virtual double realTime() const = 0;

    double time(TimeKind kind) const {
        return kind == TimeKind::Scaled ? scaledTime() : realTime();
    }
};

}  // namespace engine
