#include "gameplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/Game.h"
#include "gameplay/Barrier.h"
#include "gameplay/Controller.h"
#include "gameplay/GameMgr.h"
#include "gameplay/LevelSession.h"
#include "gameplay/LevelStars.h"
#include "gameplay/ObjectPoolMgr.h"
#include "gameplay/PaddleController.h"
#include "ui/UIMain.h"
#include "ui/UIMgr.h"
#include "ui/WindowNames.h"

namespace {

// Frames a result window is left on screen before its button is pressed (its fade-in).
constexpr int kReadFrames = 45;
constexpr int kAimFrames = 8;
// Fewer balls than this in play, and the player would rather see them at normal speed.
constexpr int kFastForwardBalls = 3;
constexpr float kPi = 3.14159265358979f;

engine::Vec2 toWindow(engine::Vec3 world) {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->worldToWindow(world) : engine::Vec2{0, 0};
}

// Folds a straight path into the band [-limit, limit], as bounces off the side walls do.
float fold(float x, float limit) {
    // The path repeats every 4 * limit, once across and once back. With limit 2, x = 3 gives u =
    // 5, past the far wall at 4, so it folds to 6 - 5 = 1: one unit back from the wall at 2.
    if (limit <= 0) return 0;
    const float period = 4 * limit;
    float u = std::fmod(x + limit, period);
    // fmod keeps the sign of its first argument, so paths that leave to the left need lifting into
    // [0, period).
    if (u < 0) u += period;
    return u <= 2 * limit ? u - limit : 3 * limit - u;
}

// Depth-first search that includes the root itself; the first match wins, so of two objects with
// one name the earlier in child order is found.
engine::GameObject* findNamed(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (auto& c : root->children())
        if (engine::GameObject* hit = findNamed(c.get(), name)) return hit;
    return nullptr;
}

}  // namespace

// SplitMix64: the state advances by a fixed odd step and the result is a mix of it. Every draw
// moves state_, so adding or reordering draws changes how a given seed plays.
uint64_t AutoPlayer::nextRandom() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float AutoPlayer::uniform(float lo, float hi) {
    // The top 24 bits fit a float exactly, so u runs from 0 up to but not including 1.
    const float u = static_cast<float>(nextRandom() >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * u;
}

void AutoPlayer::onStart() {
    state_ = seed * 0x2545F4914F6CDD1Dull + 1;
    if (!reportFile.empty()) {
        report_ = std::make_unique<engine::OutputFile>();
        if (!report_->open(reportFile, "the soak report", engine::OutputFile::Kind::Log))
            report_.reset();
        else
            writeHeader();
    }
}

void AutoPlayer::writeHeader() {
    report_->write(
        "level\tgroups\tpieces\tresult\tframes\tpeak_balls\tgates\tcaught\tseconds\tstars\n");
}

void AutoPlayer::press(engine::Vec2 pixel) {
    engine::Input::push({engine::PointerEvent::Type::Down, pixel});
    finger_ = pixel;
    held_ = true;
}

void AutoPlayer::moveTo(engine::Vec2 pixel) {
    engine::Input::push({engine::PointerEvent::Type::Move, pixel});
    finger_ = pixel;
}

void AutoPlayer::release() {
    // Does nothing when no finger is down, so callers may use it freely to reach a known state.
    // The Up goes out at the last position sent.
    if (!held_) return;
    engine::Input::push({engine::PointerEvent::Type::Up, finger_});
    held_ = false;
}

// Returns false, with nothing pushed, when the window or button is absent, inactive or not
// interactable; callers use that to try one window after another. A target without a Button
// component is still clicked.
bool AutoPlayer::clickButton(const char* window, const char* button) {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    Vorn::UIMain* main = ui ? ui->Get(window) : nullptr;
    if (!main || !main->gameObject().activeInHierarchy()) return false;
    engine::GameObject* target = findNamed(&main->gameObject(), button);
    if (!target || !target->activeInHierarchy()) return false;
    auto* rect = target->getComponent<engine::RectTransform>();
    auto* btn = target->getComponent<engine::Button>();
    if (!rect || (btn && !btn->interactable)) return false;
    const engine::Vec2 c = rect->screenRect().center();
    // The rectangle's y and the pointer's y run in opposite directions: with a height of 1280, a
    // centre at y = 200 is pressed at 1080.
    const engine::Vec2 pixel{c.x, static_cast<float>(engine::Screen::height()) - c.y};
    engine::Input::push({engine::PointerEvent::Type::Down, pixel});
    engine::Input::push({engine::PointerEvent::Type::Up, pixel});
    engine::EventLog::write("autoplay", "click", {{"window", window}, {"button", button}});
    return true;
}

std::optional<float> AutoPlayer::TargetX() const {
    GameMgr* mgr = game.get();
    Controller* launcher = mgr ? mgr->BallCntroller() : nullptr;
    ObjectPoolMgr* pools = mgr ? mgr->ObjectPoolMgr() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!launcher || !pools || !cam) return std::nullopt;
    const float paddleX = launcher->gameObject().position().x;
    const float paddleY = launcher->gameObject().position().y;
    const float limit = cam->viewSize().x / 2 - 0.1f;
    // The reaction takes frames of real time: more of the game's at a faster speed.
    const float lag = static_cast<float>(reactionFrames) / 60.0f * engine::Time::timeScale();
    auto reachable = [&](float fromX, float toX, float seconds) {
        return std::fabs(toX - fromX) <= maxPaddleSpeed * std::max(0.0f, seconds - lag) + 0.45f;
    };

    // The ball that comes down first, where it will cross the launcher's line: the
    // first one the launcher can still get under, else the first of all.
    float ballT = 1e9f, anyT = 1e9f;
    std::optional<float> ballX, anyX;
    const auto& balls = pools->ActiveObjects(PoolType::Ball);
    for (auto& ref : balls) {
        engine::GameObject* ball = ref.get();
        if (!ball) continue;
        auto* rb = ball->getComponent<engine::Rigidbody2D>();
        if (!rb) continue;
        const engine::Vec2 v = rb->velocity();
        const engine::Vec3 p = ball->position();
        if (v.y >= -0.01f || p.y < paddleY) continue;
        const float t = (p.y - paddleY) / -v.y;
        const float x = fold(p.x + v.x * t, limit);
        if (t < anyT) {
            anyT = t;
            anyX = x;
        }
        if (t < ballT && reachable(paddleX, x, t)) {
            ballT = t;
            ballX = x;
        }
    }
    if (!ballX) {
        ballT = anyT;
        ballX = anyX;
    }

    // The gate worth most among those the launcher can still get under in time: a
    // gate multiplies every ball in play, so it beats saving one ball.
    float gateT = 1e9f;
    int gateNum = 0;
    std::optional<float> gateX;
    for (auto& ref : pools->ActiveObjects(PoolType::Barrier)) {
        engine::GameObject* gate = ref.get();
        if (!gate) continue;
        auto* b = gate->getComponent<Barrier>();
        const engine::Vec3 p = gate->position();
        if (!b || b->dropSpeed <= 0 || p.y < paddleY) continue;
        const float t = (p.y - paddleY) / b->dropSpeed;
        if (!reachable(paddleX, p.x, t)) continue;
        if (b->BallNum() > gateNum || (b->BallNum() == gateNum && t < gateT)) {
            gateNum = b->BallNum();
            gateT = t;
            gateX = p.x;
        }
    }
    if (!gateX) return ballX;
    if (!ballX || ballT >= gateT) return gateX;
    // A ball comes first: with few balls left it is saved when the gate can still be
    // reached afterwards, or when losing it could end the level.
    const bool few = balls.size() <= 3;
    if (reachable(paddleX, *ballX, ballT) && reachable(*ballX, *gateX, gateT - ballT + lag))
        return ballX;
    return few ? ballX : gateX;
}

void AutoPlayer::planShot() {
    GameMgr* mgr = game.get();
    engine::GameObject* lr = mgr ? mgr->lineRender.get() : nullptr;
    if (!lr) return;
    const engine::Vec3 from = lr->position();
    float degrees;
    const float r = uniform(0, 1);
    // Mostly straight at a piece still hidden: every reveal may drop a gate.
    std::vector<engine::Vec3> hidden;
    for (engine::MeshRenderer* piece : mgr->allNodes)
        if (piece && !piece->enabled()) {
            const engine::Vec2 c = piece->bounds().center();
            hidden.push_back({c.x, c.y, 0});
        }
    if (!hidden.empty() && r < 0.8f) {
        const auto pick = static_cast<size_t>(uniform(0, 1) * static_cast<float>(hidden.size()));
        const engine::Vec3 at = hidden[std::min(pick, hidden.size() - 1)];
        degrees = std::atan2(at.y - from.y, at.x - from.x) * 180 / kPi;
        degrees = std::clamp(degrees, 20.0f, 160.0f);
    } else if (r < 0.9f) {
        degrees = uniform(0, 1) < 0.5f ? uniform(24, 38) : uniform(142, 156);
    } else {
        degrees = uniform(52, 128);
    }
    const float rad = degrees * kPi / 180;
    const engine::Vec3 to{from.x + std::cos(rad) * 3.0f, from.y + std::sin(rad) * 3.0f, from.z};
    aimFrom_ = toWindow(from);
    aimTo_ = toWindow(to);
    aimFrame_ = 0;
    phase_ = Phase::Aiming;
    engine::EventLog::write("autoplay", "aim", {{"degrees", std::round(degrees * 10) / 10}});
}

// Runs once per update: frame 0 presses, frames 1 to 8 drag in equal parts (frame 4 is half way),
// frames 9 to 13 hold still at the end point, and frame 14 lets go and hands over to tracking.
void AutoPlayer::aimStep() {
    if (aimFrame_ == 0) {
        release();
        press(aimFrom_);
    } else if (aimFrame_ <= kAimFrames) {
        const float f = static_cast<float>(aimFrame_) / kAimFrames;
        moveTo(aimFrom_ + (aimTo_ - aimFrom_) * f);
    } else if (aimFrame_ == kAimFrames + 6) {
        release();
        phase_ = Phase::Tracking;
    }
    ++aimFrame_;
}

void AutoPlayer::trackStep() {
    GameMgr* mgr = game.get();
    Controller* launcher = mgr ? mgr->BallCntroller() : nullptr;
    engine::Camera* cam = engine::Camera::main();
    if (!launcher || !cam) return;
    engine::GameObject& paddle = launcher->gameObject();
    const float width = static_cast<float>(engine::Screen::width());
    if (!held_) {
        if (regrip_ > 0) {
            --regrip_;
            return;
        }
        engine::Vec2 at = toWindow(paddle.position());
        at.x = width / 2;
        press(at);
        return;
    }
    // With nothing coming down, back to the middle: the shortest way to anywhere. The
    // player acts on what it saw a moment ago, as a person does.
    seen_.push_back(TargetX().value_or(0.0f));
    if (static_cast<int>(seen_.size()) > reactionFrames + 1) seen_.pop_front();
    const float target = seen_.front();
    const float maxStep = maxPaddleSpeed * engine::Time::deltaTime();
    const float dx = std::clamp(target - paddle.position().x, -maxStep, maxStep);
    if (std::fabs(dx) < 1e-3f) return;
    const float pixelsPerUnit = width / cam->viewSize().x;
    engine::Vec2 next = finger_;
    next.x += dx / PaddleController::kDragFactor * pixelsPerUnit;
    if (next.x < 8 || next.x > width - 8) {
        // Out of room for the finger: lift it and put it down again in the middle.
        release();
        regrip_ = 1;
        return;
    }
    moveTo(next);
}

// Gates as they come and go: one that leaves at the launcher's height was caught.
void AutoPlayer::watchGates() {
    GameMgr* mgr = game.get();
    Controller* launcher = mgr ? mgr->BallCntroller() : nullptr;
    ObjectPoolMgr* pools = mgr ? mgr->ObjectPoolMgr() : nullptr;
    if (!launcher || !pools) return;
    const float paddleY = launcher->gameObject().position().y;
    std::map<const engine::GameObject*, float> now;
    for (auto& ref : pools->ActiveObjects(PoolType::Barrier))
        if (engine::GameObject* gate = ref.get()) {
            now[gate] = gate->position().y;
            if (!gatesFalling_.count(gate)) ++gatesDropped_;
        }
    for (auto& [gate, y] : gatesFalling_)
        if (!now.count(gate) && y > paddleY - 0.6f && y < paddleY + 0.6f) ++gatesCaught_;
    gatesFalling_ = std::move(now);
}

void AutoPlayer::levelEnded(const char* result) {
    // The level's time as its stars count it, and the stars a win earns with it.
    GameMgr* mgr = game.get();
    const float seconds = mgr ? mgr->Session().PlaySeconds() : 0;
    const int stars = std::string(result) == "won"
                          ? LevelStars::Earned(seconds, LevelStars::Par(levelNumber_),
                                               mgr ? mgr->Session().Losses() : 0)
                          : 0;
    release();
    phase_ = Phase::Idle;
    inLevel_ = false;
    ++played_;
    engine::EventLog::write("autoplay", "levelEnd",
                            {{"level", levelNumber_},
                             {"result", result},
                             {"frames", levelFrames_},
                             {"peakBalls", peakBalls_},
                             {"gates", gatesDropped_},
                             {"caught", gatesCaught_},
                             {"seconds", std::round(seconds * 100) / 100},
                             {"stars", stars}});
    if (report_) {
        std::ostringstream line;
        line << levelNumber_ << '\t' << groups_ << '\t' << pieces_ << '\t' << result << '\t'
             << levelFrames_ << '\t' << peakBalls_ << '\t' << gatesDropped_ << '\t' << gatesCaught_
             << '\t' << std::round(seconds * 100) / 100 << '\t' << stars << '\n';
        report_->write(line.str());
        if (played_ >= reportLevels) {
            // Long enough for the win or loss sequence to run to its window.
            quitIn_ = 360;
            return;
        }
        // A loss or a timeout still moves the report on to the next level.
        if (std::string(result) != "won") pendingNext_ = levelNumber_ + 1;
    }
    screenFrames_ = 0;
}

void AutoPlayer::handleScreens() {
    GameMgr* mgr = game.get();
    ++screenFrames_;
    if (screenFrames_ < kReadFrames) return;
    if (clickButton(WindowNames::kWin, "ContinueButton") ||
        clickButton(WindowNames::kFail, "Home")) {
        screenFrames_ = 0;
        return;
    }
    if (mgr->CurrentState() != GameState::HomePage || screenFrames_ < kReadFrames * 2) return;
    if (pendingNext_ > 0) {
        // As a level-select button does: straight into the level.
        mgr->StartGame(pendingNext_);
        if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
            ui->Close(WindowNames::kHome, false);
            ui->CreateMain(WindowNames::kGame);
        }
        pendingNext_ = 0;
    } else {
        clickButton(WindowNames::kHome, "Background");
    }
    screenFrames_ = 0;
}

void AutoPlayer::onUpdate() {
    if (quitIn_ > 0) {
        if (--quitIn_ == 0)
            if (engine::Engine* e = engine::Engine::instance()) e->requestQuit();
        return;
    }
    GameMgr* mgr = game.get();
    if (!mgr) return;
    ObjectPoolMgr* pools = mgr->ObjectPoolMgr();
    const GameState state = mgr->CurrentState();
    if (state == GameState::Playing && !inLevel_) {
        inLevel_ = true;
        levelNumber_ = mgr->CurrentLevel();
        levelFrames_ = 0;
        peakBalls_ = 0;
        groups_ = static_cast<int>(mgr->groupObjs.size());
        pieces_ = static_cast<int>(mgr->allNodes.size());
        phase_ = Phase::Idle;
        waitFrames_ = 20;
        gatesDropped_ = gatesCaught_ = 0;
        gatesFalling_.clear();
    }
    if (inLevel_) {
        ++levelFrames_;
        watchGates();
        if (pools)
            peakBalls_ =
                std::max(peakBalls_, static_cast<int>(pools->ActiveObjects(PoolType::Ball).size()));
        if (state == GameState::GameOver || state == GameState::HomePage) {
            levelEnded(mgr->guoguan ? "won" : "lost");
            return;
        }
        if (levelFrames_ > maxLevelFrames) {
            levelEnded("timeout");
            mgr->ReturnLobby();
            if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
                ui->Close(WindowNames::kGame, false);
                ui->CreateMain(WindowNames::kHome);
            }
            return;
        }
    }
    if (state != GameState::Playing) {
        release();
        handleScreens();
        return;
    }
    Controller* launcher = mgr->BallCntroller();
    if (!launcher) return;
    if (!mgr->Session().IsFire && launcher->CurFireTimes() > 0) {
        if (phase_ != Phase::Aiming) {
            release();
            if (waitFrames_-- > 0) return;
            planShot();
        }
        aimStep();
        return;
    }
    if (phase_ == Phase::Aiming) {
        aimStep();
        return;
    }
    // Fast-forward while a miss cannot cost much; normal speed again for the last few balls.
    LevelSession& session = mgr->Session();
    const bool wantFast = session.curBallNum >= kFastForwardBalls;
    if (wantFast != session.FastForward() && (!wantFast || session.CanFastForward())) {
        session.SetFastForward(wantFast);
        engine::EventLog::write("autoplay", wantFast ? "fastForward" : "normalSpeed",
                                {{"level", levelNumber_}});
    }
    trackStep();
}
