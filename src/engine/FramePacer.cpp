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

int CatchUp::affordableSteps() const {
    if (cost_ <= 0) return maxSteps_;
    return std::clamp(static_cast<int>(budget_ / cost_), 1, maxSteps_);
}

double CatchUp::frameDelta(double realDelta, double owed, double timeScale) const {
    if (timeScale <= 0) return realDelta;  // nothing is owed while time stands still
    // The steps this frame may run, and the part of a step already owed stays owed.
    const double fits = affordableSteps() * fixed_ + std::max(0.0, fixed_ - owed) - 1e-6;
    return std::min(realDelta, std::max(0.0, fits / timeScale));
}

void CatchUp::stepTook(double seconds) {
    // A dearer step counts at once, so that the frame after a jump in the work already
    // fits; cheaper ones bring the reckoning down over a few steps.
    cost_ = seconds >= cost_ ? seconds : cost_ + (seconds - cost_) * 0.25;
}

}  // namespace engine
