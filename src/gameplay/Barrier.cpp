#include "gameplay/Barrier.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelSession.h"
#include "gameplay/ObjectPoolMgr.h"

void Barrier::SetBarrierInfo(int num) {
    ballNum = num;
    Init();
}

void Barrier::Init() {
    engine::GameObject* num = gameObject().find("num");
    // The division truncates toward zero, so 3 and 4 share index 1, and 0 still gives index 0.
    const int index = PictureIndex(ballNum);
    if (!num) return;
    if (index < 0 || index >= static_cast<int>(numberSpeite.size())) {
        engine::EngineLog::error("gate number " + std::to_string(ballNum) +
                                 " has no number picture (index " + std::to_string(index) + " of " +
                                 std::to_string(numberSpeite.size()) + ")");
        return;
    }
    if (auto* sprite = num->getComponent<engine::SpriteRenderer>())
        sprite->setSpriteName(numberSpeite[index]);
    if (auto* text = num->getComponent<engine::Text>()) text->setText(numberSpeite[index]);
}

void Barrier::onAwake() {
    body_ = gameObject().getComponent<engine::Rigidbody2D>();
}

void Barrier::onUpdate() {
    if (body_) return;
    engine::Vec3 p = gameObject().position();
    p.y -= dropSpeed * engine::Time::deltaTime();
    gameObject().setPosition(p);
}

void Barrier::onFixedUpdate() {
    if (leaving_) return;  // the level sends it back before the next step
    if (body_) body_->setVelocity({0, -dropSpeed});
}

void Barrier::onTriggerBegin(engine::Collider2D& other) {
    if (!other.compareTag("EndLine") && !other.compareTag("Paddle")) return;
    if (leaving_) return;
    leaving_ = true;
    if (session_) {
        engine::Ref<Barrier> self(this);
        session_->Leave([self] {
            if (Barrier* b = self.get()) b->leave();
        });
    }
    removing_ = engine::startRoutine(lifetime(), remove());
}

engine::Routine Barrier::remove() {
    co_await engine::nextFrame();
    if (session_)
        session_->LeaveNow();
    else
        leave();
}

void Barrier::leave() {
    if (!leaving_) return;
    leaving_ = false;
    if (session_)
        if (::ObjectPoolMgr* pools = session_->Pools())
            pools->PutObject(PoolType::Barrier, &gameObject());
}

void Barrier::onDisable() {
    removing_.stop();
    leaving_ = false;
}
