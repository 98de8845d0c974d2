#include "gameplay/CatchLesson.h"

#include "engine/EventLog.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/Controller.h"
#include "gameplay/LevelSession.h"
#include "gameplay/ObjectPoolMgr.h"

bool CatchLesson::Learnt() {
    return engine::Settings::instance().getInt(kLearntKey, 0) != 0;
}

void CatchLesson::MarkLearnt() {
    if (Learnt()) return;
    engine::Settings::instance().setInt(kLearntKey, 1);
    engine::EventLog::write("hint", "done", {{"key", kLearntKey}});
}

namespace {

void showArrows(engine::GameObject* arrows, bool on) {
    if (arrows && arrows->activeSelf() != on) arrows->setActive(on);
}

}  // namespace

void CatchLesson::endSlowMotion(LevelSession& session) {
    ball_ = nullptr;
    session.catchLesson = false;
    session.SetSlowMotion(1);
}

void CatchLesson::Stop(LevelSession& session, engine::GameObject* arrows) {
    if (ball_.get() || session.catchLesson) endSlowMotion(session);
    showArrows(arrows, false);
}

void CatchLesson::Update(LevelSession& session, const Controller* launcher,
                         engine::GameObject* arrows) {
    // Paused, the lesson waits as it stands.
    if (session.paused) return;
    if (!session.Playing() || !launcher || Learnt()) {
        Stop(session, arrows);
        return;
    }
    if (session.catches > 0) {
        MarkLearnt();
        Stop(session, arrows);
        return;
    }
    const float lineY = launcher->gameObject().position().y;
    // In slow motion until the ball is caught (above), goes past or turns back up.
    if (session.catchLesson) {
        realSeconds_ += engine::Time::unscaledDeltaTime();
        engine::GameObject* ball = ball_.get();
        auto* rb =
            ball && ball->activeInHierarchy() ? ball->getComponent<engine::Rigidbody2D>() : nullptr;
        if (!rb || rb->velocity().y > 0 || ball->position().y < lineY - 0.3f ||
            realSeconds_ > kLongestRealSeconds)
            endSlowMotion(session);
    }
    // The arrows while the shot waits, and while the ball comes down slowly.
    showArrows(arrows, !session.IsFire || session.catchLesson);
    if (!session.IsFire || session.catchLesson) return;
    if (usedIn_ == &session && usedAtContinue_ == session.continues) return;
    ObjectPoolMgr* pools = session.Pools();
    if (!pools) return;
    for (const auto& ref : pools->ActiveObjects(PoolType::Ball)) {
        engine::GameObject* ball = ref.get();
        auto* rb = ball ? ball->getComponent<engine::Rigidbody2D>() : nullptr;
        if (!rb) continue;
        const float vy = rb->velocity().y;
        const float above = ball->position().y - lineY;
        if (vy >= -0.5f || above <= 0 || above / -vy > kLeadSeconds) continue;
        usedIn_ = &session;
        usedAtContinue_ = session.continues;
        ball_ = engine::Ref<engine::GameObject>(ball);
        realSeconds_ = 0;
        session.catchLesson = true;
        session.SetSlowMotion(kSlowScale);
        showArrows(arrows, true);
        engine::EventLog::write("hint", "slowMotion", {{"level", session.Level()}});
        return;
    }
}
