#include "gameplay/PaddleController.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Template.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/LevelSession.h"
#include "gameplay/LinePoint.h"
#include "gameplay/SceneLookup.h"
#include "gameplay/SceneNames.h"

namespace {

// World width: a drawn width of 2 at a world scale of 0.5 gives 1. A missing object or sprite
// counts as 0.
float spriteWidth(const engine::GameObject* o) {
    if (!o) return 0;
    auto* s = o->getComponent<engine::SpriteRenderer>();
    return s ? s->drawSize().x * o->lossyScale().x : 0;
}

void showDot(const engine::Ref<engine::GameObject>& dot, bool on) {
    if (engine::GameObject* d = dot.get())
        if (auto* s = d->getComponent<engine::SpriteRenderer>()) s->setEnabled(on);
}

}  // namespace

engine::Vec3 PaddleController::lineRenderPosition() const {
    engine::GameObject* lr = lineRender.get();
    return lr ? lr->position() : engine::Vec3{0, 0, 0};
}

void PaddleController::setLinePoint(int i, engine::Vec3 p) {
    if (line) line->setPosition(i, p);
}

void PaddleController::Join(std::shared_ptr<LevelSession> session) {
    session_ = std::move(session);
    resetAim();
}

void PaddleController::resetAim() {
    if (!session_) return;
    // Until the first aim: straight up from the launch point.
    const engine::Vec3 lp = lineRenderPosition();
    session_->waypoints[0] = {lp.x, lp.y};
    session_->waypoints[1] = {lp.x, lp.y + 3};
}

bool PaddleController::playing() const {
    return session_ && session_->Playing();
}

bool PaddleController::fired() const {
    return session_ && session_->IsFire;
}

void PaddleController::onStart() {
    engine::World& world = gameObject().world();
    auto find = [&](const char* path) {
        return engine::Ref<engine::GameObject>(
            FindSceneObject(world, SceneNames::kPlayfield, path));
    };
    paddle = find(SceneNames::kPaddle);
    wall = find(SceneNames::kLeftWall);
    lineRender = find(SceneNames::kLineRender);
    if (engine::GameObject* lr = lineRender.get()) {
        line = lr->getComponent<engine::LineRenderer>();
        if (line && line->positionCount() < 2) line->setPositionCount(2);
    }
    GeneratePoints();
    GeneratePositionsPoints();
    HidePoints();
    resetAim();
    GetXMax();
}

void PaddleController::GeneratePoints() {
    pointers.clear();
    pointers2.clear();
    engine::GameObject* tpl = pointer.get();
    engine::GameObject* parent = lineRender.get();
    if (!tpl) return;
    auto make = [&] {
        engine::GameObject* dot = engine::instantiate(*tpl, parent);
        dot->setPosition(gameObject().position());
        dot->setRotation(gameObject().rotation());
        // The template itself waits inactive in the scene; its copies take part.
        dot->setActive(true);
        return engine::Ref<engine::GameObject>(dot);
    };
    for (int i = 0; i < kDots; ++i) pointers.push_back(make());
    for (int i = 0; i < kReflectedDots; ++i) pointers2.push_back(make());
}

void PaddleController::HidePoints() {
    for (auto& d : pointers) showDot(d, false);
    for (auto& d : pointers2) showDot(d, false);
    showMarker(false);
    if (session_) session_->Aiming = false;
}

void PaddleController::showMarker(bool on, engine::Vec2 at) {
    engine::GameObject* m = marker.get();
    if (!m) return;
    // Moved before it is activated, so it does not appear at its previous place.
    if (on) m->setPosition({at.x, at.y, lineRenderPosition().z});
    if (m->activeSelf() != on) m->setActive(on);
}

// Returns a unit vector or (0, 0). An aim of (3, 4) gives (0.6, 0.8). An aim of (10, 1) has a
// normalized y of about 0.10, below sin 12° = 0.208, so it becomes about (0.978, 0.208). An
// exactly level aim is raised too, not refused.
engine::Vec2 PaddleController::ShotDirection(engine::Vec2 aim) {
    const float length = aim.length();
    if (!(length > 0) || aim.y < 0) return {0, 0};
    engine::Vec2 d = aim * (1.0f / length);
    const float minY = std::sin(kMinElevationDegrees * 3.14159265358979f / 180.0f);
    if (d.y < minY) {
        const float x = std::sqrt(1 - minY * minY);
        d = {d.x < 0 ? -x : x, minY};
    }
    return d;
}

// Puts dot i at i * kDotSpacing from the start, as long as that is short of the end: a length of
// 1.2 uses dots at 0, 0.5 and 1.0. A zero length places none. Unused dots are left untouched, so
// the caller must hide them beforehand.
void PaddleController::layOut(const std::vector<engine::Ref<engine::GameObject>>& dots,
                              engine::Vec2 from, engine::Vec2 to) {
    const engine::Vec2 u = to - from;
    const float length = u.length();
    const engine::Vec2 dirU = u.normalized();
    const float z = lineRenderPosition().z;
    engine::GameObject* previous = nullptr;
    for (size_t i = 0; i < dots.size(); ++i) {
        engine::GameObject* dot = dots[i].get();
        const float along = static_cast<float>(i) * kDotSpacing;
        if (!dot || !(along < length)) continue;
        const engine::Vec2 p = from + dirU * along;
        dot->setPosition({p.x, p.y, z});
        if (auto* s = dot->getComponent<engine::SpriteRenderer>()) {
            s->setEnabled(true);
            s->color = col;
        }
        if (auto* lp = dot->getComponent<LinePoint>()) {
            lp->startPoint = p;
            lp->nextPoint = p;
        }
        // Each placed dot first points to itself and is linked onwards once its successor is
        // placed, so the last one keeps its own position as nextPoint.
        if (previous)
            if (auto* prev = previous->getComponent<LinePoint>()) prev->nextPoint = p;
        previous = dot;
    }
}

void PaddleController::GeneratePositionsPoints() {
    col.a = 1;
    HidePoints();
    if (!session_) return;
    const auto& waypoints = session_->waypoints;
    layOut(pointers, waypoints[0], waypoints[1]);
    layOut(pointers2, waypoints[1], waypoints[2]);
}

void PaddleController::GetXMax() {
    engine::GameObject* w = wall.get();
    engine::GameObject* p = paddle.get();
    if (!w || !p) return;
    // The launcher's centre when its side touches the wall's inner face: a wall at -5 of width 1
    // and a paddle of width 2 give -5 + 0.5 + 1 = -3.5. The range is mirrored about x = 0.
    xMax = w->position().x + spriteWidth(w) / 2 + spriteWidth(p) / 2;
}

void PaddleController::onRectSizeChanged() {
    GetXMax();
    if (engine::GameObject* p = paddle.get()) {
        engine::Vec3 pos = p->position();
        // xMax is negative for a wall on the left, and std::clamp needs its lower bound first,
        // hence the min and max.
        const float x = std::clamp(pos.x, std::min(xMax, -xMax), std::max(xMax, -xMax));
        if (x != pos.x) {
            pos.x = x;
            p->setPosition(pos);
        }
    }
}

void PaddleController::onBeginDrag(const engine::PointerData& e) {
    if (!fired()) draw = true;
    lastFramPos = e.worldPosition;
}

void PaddleController::onDrag(const engine::PointerData& e) {
    if (!playing()) return;
    const engine::Vec3 f = e.worldPosition;
    if (!session_->IsFire) {
        const engine::Vec3 v = f - lineRenderPosition();
        const float len = v.length();
        dir = len > 0 ? engine::Vec2{v.x / len, v.y / len} : engine::Vec2{0, 0};
        lastFramPos = f;
        return;
    }
    engine::GameObject* p = paddle.get();
    if (!p) return;
    engine::Vec3 pos = p->position();
    const float before = pos.x;
    pos.x += (f.x - lastFramPos.x) * kDragFactor;
    pos.x = std::clamp(pos.x, std::min(xMax, -xMax), std::max(xMax, -xMax));
    p->setPosition(pos);
    if (std::fabs(pos.x - before) > 1e-4f) ++session_->LauncherMoves;
    lastFramPos = {f.x, pos.y, pos.z};
}

void PaddleController::onEndDrag(const engine::PointerData& e) {
    draw = false;
    // A release while the level stands still (paused, over) fires nothing, and
    // neither does a drag the system took over (a gesture, a call).
    if (!playing() || e.cancelled) {
        HidePoints();
        return;
    }
    // A release that never aimed has no direction; shooting it would leave the ball
    // resting on the launcher for ever, so it fires nothing, like a downward release.
    // (A release after the shot sends its shot again; the launcher has none left.)
    if (const engine::Vec2 shot = ShotDirection(dir); shot.x != 0 || shot.y != 0) {
        dir = shot;
        ShootBall();
        HidePoints();
    }
    if (engine::GameObject* p = paddle.get()) lastFramPos = p->position();
}

void PaddleController::ShootBall() {
    if (session_) session_->Fire(dir);
}

void PaddleController::onUpdate() {
    // The ring marks where the waiting ball leaves from; once it has left, the launcher
    // moves away and the ring would mark nothing (nor once the level is over).
    if (engine::GameObject* lr = lineRender.get())
        if (auto* ring = lr->getComponent<engine::SpriteRenderer>()) {
            const bool waits = playing() && !fired();
            if (ring->enabled() != waits) ring->setEnabled(waits);
        }
    if (!playing() || session_->IsFire) return;
    if (!draw) {
        HidePoints();
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Vec3 f = cam->windowToWorld(engine::Input::pointerPixel());
    f.z += 10;
    Aim(f);
}

void PaddleController::Aim(engine::Vec3 f) {
    const engine::Vec3 flat{f.x, f.y, 0};
    startAnim = flat.x == lastMousePos.x && flat.y == lastMousePos.y && flat.z == lastMousePos.z;
    lastMousePos = flat;
    if (!session_) return;
    auto& waypoints = session_->waypoints;
    const engine::Vec3 lp = lineRenderPosition();
    setLinePoint(0, lp);
    waypoints[0] = {lp.x, lp.y};
    const engine::Vec2 a = ShotDirection(engine::Vec2{f.x, f.y} - waypoints[0]);
    if (a.x == 0 && a.y == 0) {
        // A release here fires nothing, so nothing is previewed.
        HidePoints();
        previewHidden_ = true;
        return;
    }
    const engine::Vec2 end = waypoints[0] + a * 10.0f;
    bool onPiece = false;
    for (const engine::RaycastHit2D& hit : engine::Physics2D::linecastAll(waypoints[0], end)) {
        const engine::Vec2 h = hit.point;
        setLinePoint(1, {h.x, h.y, 0});
        addAngle = h.x < 0 ? 0.0f : 180.0f;
        const std::string name = hit.gameObject ? hit.gameObject->name() : std::string();
        if (hit.tag == "Wall" && name != "GameOverBorder") {
            waypoints[1] = h;
            setLinePoint(1, flat);
            const engine::Vec2 back = waypoints[0] - h;
            const engine::Vec2 reference = h.x > 0 ? engine::Vec2{0, 100} : engine::Vec2{0, -100};
            const float theta = engine::Vec2::angle(back, reference);
            // (0, 100) turned clockwise by theta + addAngle.
            const float phi = (theta + addAngle) * 3.14159265358979f / 180.0f;
            waypoints[2] = {100.0f * std::sin(phi), 100.0f * std::cos(phi)};
            break;
        }
        if (hit.tag == "Shape" || hit.tag == "Paddle") {
            waypoints[1] = h;
            waypoints[2] = h;
            onPiece = hit.tag == "Shape";
            break;
        }
        waypoints[1] = end;
        waypoints[2] = end;
    }
    if (!startAnim || previewHidden_) GeneratePositionsPoints();
    previewHidden_ = false;
    showMarker(onPiece, waypoints[1]);
    session_->Aiming = true;
}
