#include "gameplay/Barrier.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/async/Scheduler.h"
#include "engine/physics/Collider2D.h"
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

void Barrier::onUpdate() {
    engine::Vec3 p = gameObject().position();
    p.y -= dropSpeed * engine::Time::deltaTime();
    gameObject().setPosition(p);
}

void Barrier::onTriggerBegin(engine::Collider2D& other) {
    if (!other.compareTag("EndLine") && !other.compareTag("Paddle")) return;
    if (removing_.isRunning()) return;
    removing_ = engine::startRoutine(lifetime(), remove());
}

engine::Routine Barrier::remove() {
    co_await engine::nextFrame();
    if (session_)
        if (::ObjectPoolMgr* pools = session_->Pools())
            pools->PutObject(PoolType::Barrier, &gameObject());
}
