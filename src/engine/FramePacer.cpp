#include "engine/FramePacer.h"

#include <algorithm>

namespace engine {

namespace {
int g_targetFrameRate = 0;
bool g_presentPaced = false;
}  // namespace

void FramePacer::setTargetFrameRate(int fps) {
    g_targetFrameRate = std::max(fps, 0);
}

int FramePacer::targetFrameRate() {
    return g_targetFrameRate;
}

void FramePacer::setPresentPaced(bool paced) {
    g_presentPaced = paced;
}

bool FramePacer::presentPaced() {
    return g_presentPaced;
}

double FramePacer::waitAfterFrame(double now) {
    if (g_targetFrameRate <= 0 || g_presentPaced) {
        nextStart_ = now;
        return 0;
    }
    // The next start is one period after this frame's place on the grid, so a sleep that
    // overran is made up by the next wait. A frame that ends past it (a slow present,
    // a stall) starts the grid again from now instead of rushing frames to catch up.
    nextStart_ += 1.0 / g_targetFrameRate;
    if (nextStart_ <= now) {
        nextStart_ = now;
        return 0;
    }
    return nextStart_ - now;
}

}  // namespace engine
