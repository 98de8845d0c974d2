/*
 * Runs the launcher's side of a level: OnGameStart takes one ball from the pool and holds it, a
 * Fire message spends the shot and sends it off, and each gate caught multiplies the balls in
 * play. Balls come from and return to the pools owned by GameMgr, so the methods that need them
 * first check that the pools exist. curBallNum is kept by hand next to the pool's own list of
 * active balls, so code that adds or returns balls has to keep the two in step.
 */
#include "gameplay/Controller.h"

#include <cmath>

#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "framework/Game.h"
#include "gameplay/Ball.h"
#include "gameplay/Barrier.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameMgr.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "media/AudioMgr.h"
#include "platform/Sdk_VibrationMgr.h"

namespace {
void playSound(const char* name) {
    if (auto* audio = Game::GetMgr<AudioMgr>()) audio->TryPlay(name, true, 1, 1);
}

void launch(engine::GameObject& ball, engine::Vec2 direction, float speed) {
    if (auto* b = ball.getComponent<Ball>()) b->Launch(direction, speed);
}
}  // namespace

::ObjectPoolMgr* Controller::pools() const {
    GameMgr* mgr = GameMgr::Instance();
    return mgr ? mgr->ObjectPoolMgr() : nullptr;
}

void Controller::onAwake() {
    // The connections are tied to this component's lifetime, so no message can reach it after it
    // is destroyed.
    keepUntilDestroyed(EventCenter::Subscribe(MessageType::Fire, this, &Controller::ShootBall));
    keepUntilDestroyed(
        EventCenter::Subscribe(MessageType::ShowLight, this, &Controller::ShowEffect));
}

void Controller::onEnable() {
    if (engine::GameObject* l = light.get()) l->setActive(false);
}

void Controller::OnGameStart() {
    ::ObjectPoolMgr* p = pools();
    if (!p) return;
    engine::GameObject* ball = p->GetObject(PoolType::Ball);
    OrginalBall = engine::Ref<engine::GameObject>(ball);
    engine::Vec3 pos = gameObject().position();
    // The launcher is centred first, keeping its height; the ball then waits 0.15 above that
    // height.
    gameObject().setPosition({0, pos.y, pos.z});
    ball->setLocalPosition({0, pos.y + 0.15f, 0});
    // A reused ball may still carry the velocity it left play with; it waits still.
    if (auto* b = ball->getComponent<Ball>()) b->Hold();
    // The ball just placed counts as in play before it is fired, and the level starts with one
    // shot.
    curBallNum = 1;
    curFireTimes = 1;
}

void Controller::ShootBall(engine::Vec2 dir) {
    // Checked before the sound, so a Fire message with no shot left is silent and changes nothing.
    if (curFireTimes <= 0) return;
    playSound("FireAudio");
    curFireTimes -= 1;
    if (engine::GameObject* ball = OrginalBall.get()) launch(*ball, dir, ballSpeed);
}

void Controller::LaunchBalls(int n) {
    ::ObjectPoolMgr* p = pools();
    engine::GameObject* first = OrginalBall.get();
    // Everything is checked before the shot is spent, so a refused call leaves the launcher ready
    // to fire.
    if (n < 1 || curFireTimes <= 0 || !p || !first) return;
    curFireTimes -= 1;
    PaddleController::IsFire = true;
    const engine::Vec3 at = first->position();
    // Each ball takes the middle of its share of the arc: one ball leaves at 91 degrees, two leave
    // at 56 and 126.
    for (int i = 0; i < n; ++i) {
        // Evenly over 21 to 161 degrees: never straight up, which the speed control would turn.
        const float degrees =
            21.0f + 140.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const float rad = degrees * 3.14159265358979f / 180.0f;
        // The waiting ball is the first of the fan; the rest come from the pool and must be moved
        // to its spot.
        engine::GameObject* ball = i == 0 ? first : p->GetObject(PoolType::Ball);
        if (i > 0) ball->setPosition(at);
        launch(*ball, engine::Vec2{std::cos(rad), std::sin(rad)}, ballSpeed);
    }
    curBallNum = n;
}

void Controller::onTriggerBegin(engine::Collider2D& other) {
    if (!other.compareTag("Barrier")) return;
    auto* gate = other.gameObject().getComponent<Barrier>();
    if (!gate) return;
    const int n = gate->BallNum();
    playSound("BarrierAudio");
    if (auto* haptics = Game::GetMgr<Vorn::Sdk_VibrationMgr>())
        haptics->Shake(Vorn::Sdk_VibrationMgr::EHapticTypes::MediumImpact);
    // The balls already in play stay, so a gate of 3 caught with 10 balls adds 30 and makes 40, as
    // long as the cap is not reached.
    curBallNum += SplitBall(n);
}

int Controller::SplitBall(int num) {
    ::ObjectPoolMgr* p = pools();
    if (!p) return 0;
    // Splitting adds to the live list, so walk the balls as they were.
    const std::vector<engine::Ref<engine::GameObject>> snapshot = p->ActiveObjects(PoolType::Ball);
    int created = 0;
    for (const auto& ref : snapshot) {
        engine::GameObject* ball = ref.get();
        if (!ball) continue;
        const engine::Vec3 pos = ball->position();
        for (int index = 0; index < num; ++index) {
            // The live size is read again for every ball because FireBall makes it grow. Starting
            // from 239, two more balls fit and the rest are skipped without being counted.
            if (static_cast<int>(p->ActiveObjects(PoolType::Ball).size()) > kSplitCap) continue;
            FireBall(num, index, pos);
            ++created;
        }
    }
    return created;
}

void Controller::FireBall(int num, int index, engine::Vec3 pos) {
    // The step is truncated before it is multiplied: 360 / 7 gives 51, 102, ... degrees.
    const int step = 360 / (num + 1);
    // With num 3 the step is 90, so indexes 0 to 2 give 90, 180 and 270 degrees. Dividing by num +
    // 1 leaves out the full turn.
    const float degrees = static_cast<float>((index + 1) * step);
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    // What is turned is the ball's position seen as a vector from the world origin, not its
    // velocity: a ball at (0, 3) turned by 90 degrees leaves along (-1, 0).
    engine::Vec2 d{pos.x * c - pos.y * s, pos.x * s + pos.y * c};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A ball exactly at the origin has no direction to normalise; the test avoids dividing by zero
    // and passes a zero direction on.
    d = len > 0 ? engine::Vec2{d.x / len, d.y / len} : engine::Vec2{0, 0};
    ::ObjectPoolMgr* p = pools();
    if (!p) return;
    engine::GameObject* ball = p->GetObject(PoolType::Ball);
    ball->setPosition(pos);
    launch(*ball, d, ballSpeed);
}

void Controller::PutBall(engine::GameObject* ball) {
    curBallNum -= 1;
    if (::ObjectPoolMgr* p = pools()) p->PutObject(PoolType::Ball, ball);
}

// Leaves curBallNum as it is; OnGameStart sets it again for the next level.
void Controller::PutAllBalls() {
    if (::ObjectPoolMgr* p = pools()) p->PutAllObject(PoolType::Ball);
}

void Controller::PutBallWithoutEffect() {
    if (::ObjectPoolMgr* p = pools()) p->PutAllObject(PoolType::Ball);
}

void Controller::ShowEffect() {
    // Balls may come back in quick succession; a flash already running is left to finish and is
    // not extended.
    if (isShow) return;
    showLight.stop();
    showLight = engine::startRoutine(lifetime(), ShowLight());
}

engine::Routine Controller::ShowLight() {
    isShow = true;
    if (engine::GameObject* l = light.get()) l->setActive(true);
    co_await engine::delaySeconds(0.1);
    // The light is looked up again after the wait, since it may have gone in the meantime.
    if (engine::GameObject* l = light.get()) l->setActive(false);
    isShow = false;
}

engine::GameObject* Controller::GetBall() {
    ::ObjectPoolMgr* p = pools();
    if (!p) return nullptr;
    engine::GameObject* ball = p->GetObject(PoolType::Ball);
    ball->setPosition({0, 0, 0});
    launch(*ball, {Direction.x, Direction.y}, ballSpeed);
    return ball;
}
