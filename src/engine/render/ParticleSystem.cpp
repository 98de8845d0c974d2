/*
 * Emits particles in timed bursts, moves them and draws each as a square facing the view. play()
 * arms the burst counter and simulate() does the rest: it ages, moves and removes particles, then
 * emits a burst when one is due. onUpdate() drives it with the frame time for as long as bursts or
 * particles remain. Positions are in world units, so particles in flight do not follow the object.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

// Copies the settings but not the running state: particles, pending bursts and the found sprite
// stay behind, so a copy starts idle. A new setting must be added here by hand.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      count(o.count),
      lifetime(o.lifetime),
      lifetimeJitter(o.lifetimeJitter),
      speedMin(o.speedMin),
      speedMax(o.speedMax),
      direction(o.direction),
      spread(o.spread),
      gravity(o.gravity),
      startColors(o.startColors),
      startSize(o.startSize),
      endSize(o.endSize),
      fadeOut(o.fadeOut),
      bursts(o.bursts),
      interval(o.interval),
      playOnAwake(o.playOnAwake),
      spriteName(o.spriteName) {}

void ParticleSystem::onStart() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    burstsLeft_ = std::max(1, bursts);
    nextBurst_ = 0;
    // A step of zero time emits the first burst at once without moving particles still in flight.
    simulate(0);
}

void ParticleSystem::stop() {
    burstsLeft_ = 0;
    particles_.clear();
}

void ParticleSystem::emit() {
    Vec2 origin = ownerOrNull() ? gameObject().position().xy() : Vec2{};
    int n = std::max(0, count);
    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Half the spread goes to each side: a direction of 90 with a spread of 60 gives angles
        // from 60 to 120 degrees.
        float a = (direction + Random::range(-0.5f, 0.5f) * spread) * kDeg2Rad;
        float speed = Random::range(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.color = startColors.empty() ? Color::white()
                                      : startColors[static_cast<size_t>(Random::range(
                                            0, static_cast<int>(startColors.size())))];
        // A lifetime of 1.5 with a jitter of 0.3 gives 1.05 to 1.5 seconds. The floor of 0.01
        // keeps the division by life in draw() valid.
        p.life =
            std::max(0.01f, lifetime * (1 - Random::range(0.0f, clampf(lifetimeJitter, 0, 0.95f))));
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position. With a gravity of -6 and a step of 0.1, an upward
        // speed of 5 drops to 4.4 and the particle rises 0.44.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (burstsLeft_ > 0) {
        nextBurst_ -= dt;
        // At most one burst leaves per call. The interval is added to what is left of the timer,
        // so lateness carries over: a timer at -0.1 with an interval of 0.4 is next due in 0.3
        // seconds. New particles first move in the next call.
        if (nextBurst_ <= 0) {
            emit();
            --burstsLeft_;
            nextBurst_ += std::max(0.0f, interval);
        }
    }
}

void ParticleSystem::onUpdate() {
    if (isPlaying()) simulate(Time::deltaTime());
}

Bounds ParticleSystem::bounds() const {
    Bounds b;
    // Uses the larger of the two sizes for every particle, so the box may be too big but does not
    // cut one off as it grows or shrinks.
    float r = std::max(startSize, endSize) * 0.5f;
    for (auto& p : particles_) {
        b.encapsulate(p.position - Vec2{r, r});
        b.encapsulate(p.position + Vec2{r, r});
    }
    return b;
}

void ParticleSystem::draw(RenderContext& ctx) {
    if (particles_.empty()) return;
    if (!sprite_) sprite_ = SpriteLibrary::find(spriteName.empty() ? "softcircle" : spriteName);
    SDL_Texture* tex = sprite_ ? sprite_->texture()->handle() : nullptr;
    ctx.batch.use(tex);
    ctx.batch.countRenderer();
    // Corners run from the lower left to the upper left in the order of q below; v is 1 at the
    // bottom because texture rows run downward.
    static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (auto& p : particles_) {
        // Age as a fraction of life drives both size and fade. Halfway, sizes 0.25 and 0.05 give
        // 0.15, and alpha is halved.
        float t = clampf(p.age / p.life, 0, 1);
        float half = lerpf(startSize, endSize, t) * 0.5f;
        Color c = p.color;
        if (fadeOut) c.a *= 1 - t;
        Vec2 q[4] = {ctx.worldToWindow.apply(p.position + Vec2{-half, -half}),
                     ctx.worldToWindow.apply(p.position + Vec2{half, -half}),
                     ctx.worldToWindow.apply(p.position + Vec2{half, half}),
                     ctx.worldToWindow.apply(p.position + Vec2{-half, half})};
        ctx.batch.quad(q, GeometryBatch::toSdl(c), uv);
    }
}

}  // namespace engine
