#pragma once
// ParticleSystem: a burst emitter. play() throws `count` particles from the
// object's position in random directions within `spread` degrees around
// `direction`; each flies with a speed in [speedMin, speedMax], falls with
// `gravity`, takes one of `startColors`, fades out and grows or shrinks from
// `startSize` to `endSize` over `lifetime` seconds. `bursts` > 1 repeats the
// burst every `interval` seconds (win effects).

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem : public Renderer {
  public:
    int count = 60;
    float lifetime = 1.5f;
    float lifetimeJitter = 0.3f;  // fraction of `lifetime` taken off at random
    float speedMin = 2.0f;
    float speedMax = 5.0f;
    float direction = 90.0f;  // degrees, 0 = +x
    float spread = 360.0f;
    Vec2 gravity{0, -6.0f};
    std::vector<Color> startColors{Color::white()};
    float startSize = 0.25f;
    float endSize = 0.05f;
    bool fadeOut = true;
    int bursts = 1;
    float interval = 0.4f;
    bool playOnAwake = false;
    std::string spriteName = "softcircle";

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);

    void play();
    // Stops emitting and clears the particles in flight.
    void stop();
    bool isPlaying() const { return burstsLeft_ > 0 || !particles_.empty(); }
    size_t aliveCount() const { return particles_.size(); }

    void onStart() override;
    void onUpdate() override;
    // Advances the simulation (the per-frame update calls it with the frame time).
    void simulate(float dt);

    Bounds bounds() const override;
    void draw(RenderContext& ctx) override;

  private:
    struct Particle {
        Vec2 position, velocity;
        Color color;
        float age = 0, life = 1;
    };
    void emit();

    std::vector<Particle> particles_;
    int burstsLeft_ = 0;
    float nextBurst_ = 0;
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
