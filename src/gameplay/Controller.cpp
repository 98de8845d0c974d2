#include "gameplay/Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/Ball.h"
#include "gameplay/Barrier.h"
#include "gameplay/LevelSession.h"
#include "gameplay/ObjectPoolMgr.h"
#include "platform/Sdk_VibrationMgr.h"

namespace {
void launch(engine::GameObject& ball, engine::Vec2 direction, float speed) {
    if (auto* b = ball.getComponent<Ball>()) b->Launch(direction, speed);
}
}  // namespace

::ObjectPoolMgr* Controller::pools() const {
    return session_ ? session_->Pools() : nullptr;
}

void Controller::playSound(const char* name) const {
    if (session_) session_->PlaySound(name);
}

int32_t Controller::CurBallNum() const {
    return session_ ? session_->curBallNum : 0;
}
void Controller::CurBallNum(int32_t v) {
    if (session_) session_->curBallNum = v;
}
int32_t Controller::CurFireTimes() const {
    return session_ ? session_->curFireTimes : 0;
}
void Controller::CurFireTimes(int32_t v) {
    if (session_) session_->curFireTimes = v;
}

void Controller::Join(std::shared_ptr<LevelSession> session) {
    listening_.clear();
    session_ = std::move(session);
    if (!session_) return;
    listening_.push_back(session_->fired.connect([this](engine::Vec2 d) { ShootBall(d); }));
    listening_.push_back(session_->ballAtLauncher.connect([this] { ShowEffect(); }));
    listening_.push_back(session_->ballOut.connect([this](engine::GameObject& ball) {
        auto* b = ball.getComponent<Ball>();
        if (b && b->ballType == BallType::Recyle) {
            PutBall(&ball);
        } else {
            // Not a pooled ball: it switches itself off where it is.
            session_->curBallNum -= 1;
        }
    }));
}

engine::GameObject* Controller::takeBall() {
    engine::GameObject* ball = pools()->GetObject(PoolType::Ball);
    if (auto* b = ball->getComponent<Ball>()) b->Join(session_);
    return ball;
}

void Controller::onEnable() {
    if (engine::GameObject* l = light.get()) l->setActive(false);
}

void Controller::OnGameStart() {
    if (!pools()) return;
    engine::GameObject* ball = takeBall();
    OrginalBall = engine::Ref<engine::GameObject>(ball);
    engine::Vec3 pos = gameObject().position();
    gameObject().setPosition({0, pos.y, pos.z});
    ball->setLocalPosition({0, pos.y + 0.15f, 0});
    // A reused ball may still carry the velocity it left play with; it waits still.
    if (auto* b = ball->getComponent<Ball>()) b->Hold();
    session_->curBallNum = 1;
    session_->curFireTimes = 1;
}

void Controller::ShootBall(engine::Vec2 dir) {
    if (CurFireTimes() <= 0) return;
    playSound("FireAudio");
    session_->curFireTimes -= 1;
    if (engine::GameObject* ball = OrginalBall.get()) launch(*ball, dir, ballSpeed);
}

namespace {
// The i-th of n directions evenly over 21 to 161 degrees: never straight up, which
// the speed control would turn.
engine::Vec2 fanDirection(int i, int n) {
    const float degrees = 21.0f + 140.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float rad = degrees * 3.14159265358979f / 180.0f;
    return {std::cos(rad), std::sin(rad)};
}
}  // namespace

void Controller::LaunchBalls(int n) {
    ::ObjectPoolMgr* p = pools();
    engine::GameObject* first = OrginalBall.get();
    if (n < 1 || CurFireTimes() <= 0 || !p || !first) return;
    session_->curFireTimes -= 1;
    session_->IsFire = true;
    const engine::Vec3 at = first->position();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* ball = i == 0 ? first : takeBall();
        if (i > 0) ball->setPosition(at);
        launch(*ball, fanDirection(i, n), ballSpeed);
    }
    session_->curBallNum = n;
}

void Controller::AddBalls(int n) {
    if (n < 1 || !pools()) return;
    const engine::Vec3 pos = gameObject().position();
    const engine::Vec3 at{pos.x, pos.y + 0.15f, pos.z};
    for (int i = 0; i < n; ++i) {
        engine::GameObject* ball = takeBall();
        ball->setPosition(at);
        launch(*ball, fanDirection(i, n), ballSpeed);
    }
    session_->curBallNum += n;
}

void Controller::onTriggerBegin(engine::Collider2D& other) {
    if (!other.compareTag("Barrier") || !session_) return;
    auto* gate = other.gameObject().getComponent<Barrier>();
    if (!gate) return;
    const int n = gate->BallNum();
    playSound("BarrierAudio");
    if (auto* haptics = session_->Haptics())
        haptics->Shake(Vorn::Sdk_VibrationMgr::EHapticTypes::MediumImpact);
    session_->curBallNum += SplitBall(n);
    session_->gateCaught.emit(n);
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
            // The pool only grows while splitting: once at the cap, nothing more is made.
            if (static_cast<int>(p->ActiveObjects(PoolType::Ball).size()) > kSplitCap)
                return created;
            FireBall(num, index, pos);
            ++created;
        }
    }
    return created;
}

void Controller::FireBall(int num, int index, engine::Vec3 pos) {
    // The step is truncated before it is multiplied: 360 / 7 gives 51, 102, ... degrees.
    // (In 64 bits: a gate's number comes from a table and may be as large as it likes.)
    const long long step = 360LL / (static_cast<long long>(num) + 1);
    const float degrees = static_cast<float>((static_cast<long long>(index) + 1) * step);
    const float rad = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    engine::Vec2 d{pos.x * c - pos.y * s, pos.x * s + pos.y * c};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    d = len > 0 ? engine::Vec2{d.x / len, d.y / len} : engine::Vec2{0, 0};
    if (!pools()) return;
    engine::GameObject* ball = takeBall();
    ball->setPosition(pos);
    launch(*ball, d, ballSpeed);
}

void Controller::PutBall(engine::GameObject* ball) {
    CurBallNum(CurBallNum() - 1);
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
    if (!pools()) return nullptr;
    engine::GameObject* ball = takeBall();
    ball->setPosition({0, 0, 0});
    launch(*ball, {Direction.x, Direction.y}, ballSpeed);
    return ball;
}
