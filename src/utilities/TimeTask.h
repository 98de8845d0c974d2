#pragma once
// A callback that Utils runs every delayTime seconds of real time while a level is
// being played.

#include <functional>

struct TimeTask {
    std::function<void()> callback;
    float delayTime = 0;  // seconds between runs
    float destTime = 0;   // real time since start-up at which it is next due
    float count = 0;      // runs left: 1 = last run, above 1 = that many, 0 or below = forever
};
