#include "gameplay/Ball.h"

#include <cmath>

#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/LevelSession.h"
#include "platform/Sdk_VibrationMgr.h"

void Ball::onAwake() {
    rb = gameObject().getComponent<engine::Rigidbody2D>();
}

void Ball::Join(std::shared_ptr<LevelSession> session) {
    session_ = std::move(session);
    frozen_ = session_ ? session_->frozen.connect([this] { OnGamePause(); }) : engine::Connection();
}

bool Ball::playing() const {
    return session_ && session_->Playing();
}

void Ball::onEnable() {
    if (rb) rb->setIsKinematic(false);
}

// A ball returned to the pool is out of play: a recycle still pending for it would
// count off, or hand back, whatever ball it has become by then.
void Ball::onDisable() {
    recyleCor.stop();
    recyclePending_ = false;
}

void Ball::SetBallSpeed(float v) {
    speed = v;
    originalSpeed = v;
    lastDirection_ = {0, 0};
    nearAxisBounces_ = 0;
}

void Ball::Launch(engine::Vec2 direction, float launchSpeed) {
    SetBallSpeed(launchSpeed);
    if (rb) rb->setVelocity(direction * launchSpeed);
}

// Zeroes originalSpeed too, so touching the paddle does not set a held ball moving.
void Ball::Hold() {
    SetBallSpeed(0);
    if (rb) rb->setVelocity({0, 0});
}

void Ball::OnGamePause() {
    if (!rb) return;
    // Saved before it is zeroed; SetBallVelocity puts it back on resuming.
    velocity = rb->velocity();
    rb->setVelocity({0, 0});
    rb->setIsKinematic(true);
}

void Ball::SetBallVelocity() {
    if (!rb) return;
    rb->setIsKinematic(false);
    rb->setVelocity(velocity);
}

void Ball::onFixedUpdate() {
    // Waiting to be counted off (the level sends it off before the next step).
    if (recyclePending_) return;
    if (!rb || !playing()) return;
    engine::Vec2 v = rb->velocity();
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    engine::Vec2 d = len > 0 ? engine::Vec2{v.x / len, v.y / len} : engine::Vec2{0, 0};
    // Exactly along an axis, a ball would bounce on one line for ever.
    if ((d.x == 0) != (d.y == 0)) {
        const float a = static_cast<float>(engine::Random::range(1, 5));
        const float b = static_cast<float>(engine::Random::range(1, 5));
        const float n = std::sqrt(a * a + b * b);
        d = {a / n, b / n};
    }
    d = keepOffAxis(d);
    if (speed >= minSpeed) {
        timer += engine::Time::fixedDeltaTime();
        if (timer >= 1.0f) {
            timer = 0;
            speed -= aVelcity;
        }
    }
    rb->setVelocity({d.x * speed, d.y * speed});
    isFirst = false;
}

namespace {
constexpr float kPi = 3.14159265358979f;
// Directions this close count as one: anything further apart was a bounce.
const float kSameDirection = std::cos(1.0f * kPi / 180.0f);
}  // namespace

bool Ball::NearAxis(engine::Vec2 d) {
    const float limit = std::sin(kNearAxisDegrees * kPi / 180.0f);
    return std::fabs(d.x) <= limit || std::fabs(d.y) <= limit;
}

engine::Vec2 Ball::AwayFromAxis(engine::Vec2 d) {
    // The angle from the horizontal, folded into the first quadrant.
    const float from = std::atan2(std::fabs(d.y), std::fabs(d.x));
    const float turn = kAxisTurnDegrees * kPi / 180.0f;
    const float to = from < kPi / 4 ? from + turn : from - turn;
    return {std::copysign(std::cos(to), d.x), std::copysign(std::sin(to), d.y)};
}

engine::Vec2 Ball::keepOffAxis(engine::Vec2 d) {
    const bool bounced = (lastDirection_.x != 0 || lastDirection_.y != 0) &&
                         d.x * lastDirection_.x + d.y * lastDirection_.y < kSameDirection;
    if (bounced) {
        nearAxisBounces_ = NearAxis(d) ? nearAxisBounces_ + 1 : 0;
        if (nearAxisBounces_ >= kNearAxisBounces) {
            d = AwayFromAxis(d);
            nearAxisBounces_ = 0;
        }
    }
    lastDirection_ = d;
    return d;
}

void Ball::onCollisionBegin(const engine::Collision2D& collision) {
    if (isFirst) return;
    isFirst = true;
    if (collision.compareTag("Shape")) {
        if (session_ && collision.gameObject)
            session_->pieceHit.emit(*collision.gameObject, gameObject().position());
    } else if (collision.compareTag("EndLine")) {
        isPlayEffects = true;
        if (rb) rb->setVelocity({0, 0});
        RecyleBall();
    } else if (collision.compareTag("Paddle")) {
        if (session_ && session_->IsFire) {
            if (auto* haptics = session_->Haptics())
                haptics->Shake(Vorn::Sdk_VibrationMgr::EHapticTypes::Selection);
            session_->BallAtLauncher();
        }
        speed = originalSpeed;
    }
}

void Ball::RecyleBall() {
    recyleCor.stop();
    if (!recyclePending_ && session_) {
        engine::Ref<Ball> self(this);
        session_->Leave([self] {
            if (Ball* b = self.get()) b->finishRecycle();
        });
    }
    recyclePending_ = true;
    recyleCor = engine::startRoutine(lifetime(), recycle());
}

engine::Routine Ball::recycle() {
    co_await engine::nextFrame();
    if (session_)
        session_->LeaveNow();
    else
        finishRecycle();
}

void Ball::finishRecycle() {
    // Done already, at the physics step that came first.
    if (!recyclePending_) return;
    recyclePending_ = false;
    OnRecyle();
    // The launcher counts the ball off; a pooled ball goes back to its pool.
    switch (ballType) {
        case BallType::Normal:
            if (session_) session_->ballOut.emit(gameObject());
            gameObject().setActive(false);
            break;
        case BallType::Recyle:
            if (session_) session_->ballOut.emit(gameObject());
            break;
        case BallType::None:
            break;
    }
}

void Ball::OnRecyle() {
    if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>())
        sprite->setEnabled(true);
    isPlayEffects = false;
    timer = 0;
}
