// One of the largest levels (109) played by the real game, booted from the first scene, each
// figure beside a separate computation of the same work in the same run:
// - physics: the engine's fixed step of physics (bodies put back from where the frame
//   showed them, code's moves synced, Box2D stepped, bodies written back, contacts
//   told to the game) against a bare Box2D world built from the engine's on the same
//   state and stepped the same sub-steps; with 1, 241 and 1,000 balls, early in the
//   level and late (most of the picture shown, reached by playing it);
// - drawing: the in-play frame drawn (software renderer, 540 x 960) against a replay
//   of the SDL calls that very frame made, recorded on their way to SDL;
// - level start: from the tap on a button (a level on the level screen, the fail
//   card's retry, the win card's continue) to the first frame of play drawn, against
//   reading and parsing that level's file from disk;
// - frames with 3,000 balls held in play from the level's start to its end, against the
//   33 ms of 30 frames a second.
//
//   bench_gameplay [physics|drawing|start|frame]...   (default: all of them)
//   bench_gameplay start profile    also splits each level start into its parts
//   bench_gameplay parse [LEVEL]    only reads and parses a level's file (the window's pair)
//
// Each line reads "<what> <case> <ours> ms, <pair> <ms> ms, ratio <x>" and notes what
// was measured after it.

#include <SDL.h>

#include "BareWorld.h"
#include "PlayedLevel.h"
#include "SdlRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Template.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "gameplay/EventCenter.h"
#include "gameplay/GameConst.h"
#include "gameplay/MessageType.h"
#include "screens/LevelItem.h"
#include "services/SaverMgr.h"
#include "ui/UIMain.h"
#include "ui/WindowNames.h"

using namespace engine;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Late in the level: this share of the picture shown.
constexpr int kLatePercent = 70;
// Sub-step iterations, as the engine's world steps.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

struct Sum {
    double ours = 0, pair = 0;
    int samples = 0;
    void add(double a, double b) {
        ours += a;
        pair += b;
        ++samples;
    }
};

void printPair(const std::string& what, const Sum& s, const char* pairName,
               const std::string& notes) {
    if (s.samples == 0 || s.pair <= 0) {
        std::printf("%s: no samples\n", what.c_str());
        return;
    }
    const double ours = s.ours * 1e3 / s.samples, pair = s.pair * 1e3 / s.samples;
    std::printf("%s %.3f ms, %s %.3f ms, ratio %.2f (%d samples%s%s)\n", what.c_str(), ours,
                pairName, pair, ours / pair, s.samples, notes.empty() ? "" : "; ", notes.c_str());
    std::fflush(stdout);
}

// ---- physics -------------------------------------------------------------------

enum class When { Early, Late };

// Brings the level to the case's state: started afresh with the balls in play, or
// played with 241 balls until most of the picture is shown and then held at `balls`.
bool reach(bench::PlayedLevel& g, When when, int balls) {
    using G = bench::PlayedLevel::Groups;
    if (when == When::Early) {
        g.play(balls, 20, G::AsPlayed);
        return g.playing();
    }
    g.play(241, 20, G::AsPlayed);
    if (!g.playUntilShown(241, kLatePercent)) return false;
    g.hold(balls);
    for (int i = 0; i < 5 && g.playing(); ++i) {
        g.step();
        g.keep();
    }
    return g.playing();
}

// One step of the game with the engine's physics in it timed, and the bare worlds
// (one for each of the engine's Box2D worlds) brought to the engine's state just
// before Box2D steps (made there on the first step), then stepped the same sub-steps.
// The first step of a bare world is not counted: its contacts and proxies are new, where the
// engine's were built by the steps before.
void physicsSample(bench::PlayedLevel& g, bench::BareWorlds& bare, Sum* sum, double& contacts,
                   double& bareContacts, double& box2dMs) {
    const bench::PlayedLevel::StepTimes t = g.step([&] { bare.follow(g.physics()); });
    const int n = std::max(1, g.physics().lastStep().box2dSteps);
    const float h = 0.02f / static_cast<float>(n);
    const auto t0 = SteadyClock::now();
    for (int i = 0; i < n; ++i) bare.step(h, kVelocityIterations, kPositionIterations);
    const double pair = bench::secondsSince(t0);
    if (sum) {
        sum->add(t.engineStep, pair);
        contacts += g.physics().lastStep().contacts;
        bareContacts += bare.contactCount();
        box2dMs += g.physics().lastStep().box2dMs;
    }
    if (g.needsKeep()) g.keep();
}

void physicsCase(bench::PlayedLevel& g, When when, int balls) {
    // Several short rounds, each from the start of the level: a step shows at most one
    // group of pieces, so a long run of steps would carry the level from where it is
    // measured.
    const int rounds = 6;
    const int steps = balls <= 1 ? 200 : balls <= 241 ? 25 : 15;
    Sum sum;
    double contacts = 0, bareContacts = 0, box2dMs = 0, shownFrom = 0, shownTo = 0;
    for (int r = 0; r < rounds; ++r) {
        if (!reach(g, when, balls)) {
            std::fprintf(stderr, "physics: the level ended before the case's state\n");
            continue;
        }
        shownFrom += g.shownPercent();
        bench::BareWorlds bare;
        for (int i = 0; i <= steps && g.playing(); ++i)
            physicsSample(g, bare, i == 0 ? nullptr : &sum, contacts, bareContacts, box2dMs);
        shownTo += g.shownPercent();
    }
    const std::string what = std::string("physics ") + (when == When::Early ? "early" : "late") +
                             ", " + std::to_string(balls) + (balls == 1 ? " ball" : " balls");
    char notes[200];
    const double n = std::max(1, sum.samples);
    int boxBodies = g.physics().box2d().GetBodyCount();
    for (const b2World* w : g.physics().crowdWorlds()) boxBodies += w->GetBodyCount();
    std::snprintf(notes, sizeof notes,
                  "inside the engine's b2World::Step %.3f ms; contacts %.0f, bare %.0f; picture "
                  "shown %.0f-%.0f %%; %d Box2D bodies in %zu worlds",
                  box2dMs / n, contacts / n, bareContacts / n, shownFrom / rounds, shownTo / rounds,
                  boxBodies, 1 + g.physics().crowdWorlds().size());
    printPair(what, sum, "bare Box2D world", notes);
}

// ---- drawing -------------------------------------------------------------------

void drawingCase(bench::PlayedLevel& g, When when, int balls) {
    if (!reach(g, when, balls)) return;
    for (int i = 0; i < 30; ++i) g.drawnFrame();  // windows finish opening
    g.keep();
    g.drawnFrame();
    RenderModule* render = g.app().engine().module<RenderModule>();
    SDL_Renderer* r = render->sdlRenderer();
    // Drawn again with nothing changed, the frame makes the same calls each time (what
    // was kept from the frame before, such as a backdrop, is kept again): the calls of
    // one are recorded, and checked against those of another after the runs.
    render->drawFrame();
    SDL_RenderFlush(r);
    bench::SdlRecording rec;
    rec.start();
    render->drawFrame();
    rec.stop();
    SDL_RenderFlush(r);
    if (rec.replay() != 0) std::printf("drawing: SDL refused some of the replayed calls\n");
    SDL_RenderFlush(r);
    // The two sides in turn, so that a machine that speeds up or slows down meanwhile
    // moves both alike.
    Sum sum;
    for (int i = 0; i < 200; ++i) {
        auto t0 = SteadyClock::now();
        render->drawFrame();
        SDL_RenderFlush(r);
        const double ours = bench::secondsSince(t0);
        t0 = SteadyClock::now();
        rec.replay();
        SDL_RenderFlush(r);
        sum.add(ours, bench::secondsSince(t0));
    }
    bench::SdlRecording again;
    again.start();
    render->drawFrame();
    again.stop();
    SDL_RenderFlush(r);
    const std::string what = std::string("drawing ") + (when == When::Early ? "early" : "late") +
                             ", " + std::to_string(balls) + " balls";
    char notes[200];
    std::snprintf(notes, sizeof notes, "%zu SDL calls, %zu geometry calls, %zu triangles%s",
                  rec.calls.size(), rec.count(bench::SdlCall::Kind::Geometry), rec.triangles(),
                  again.calls.size() == rec.calls.size() && again.triangles() == rec.triangles()
                      ? ""
                      : "; THE FRAMES MADE DIFFERENT CALLS");
    printPair(what, sum, "replay of its SDL calls", notes);
}

// ---- level start -----------------------------------------------------------------

GameObject* findNamed(GameObject* o, const std::string& name) {
    if (!o) return nullptr;
    if (o->name() == name) return o;
    for (const auto& c : o->children())
        if (GameObject* f = findNamed(c.get(), name)) return f;
    return nullptr;
}

Button* windowButton(const char* window, const std::string& name) {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    Vorn::UIMain* main = ui ? ui->Get(window) : nullptr;
    GameObject* o = main ? findNamed(&main->gameObject(), name) : nullptr;
    return o ? o->getComponent<Button>() : nullptr;
}

Button* levelButton(int level) {
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    Vorn::UIMain* main = ui ? ui->Get(WindowNames::kLevelSelect) : nullptr;
    if (!main) return nullptr;
    for (LevelItem* item : main->gameObject().getComponentsInChildren<LevelItem>(true))
        if (item->lv == level) return item->gameObject().getComponent<Button>();
    return nullptr;
}

// Picked on the level screen, which opens only from the home screen: after a loss (the
// fail card's countdown ran out; the lost level's picture is still there, out of
// sight, and nothing is built ahead), or after leaving a level (its picture gone), the
// level the home screen shows (its picture built ahead meanwhile) or another one.
enum class Start { PickedAfterLoss, PickedShown, PickedOther, Retry, NextLevel };

// Where a frame's drawing went: the SDL calls it made, the costliest first, and the
// rest (the engine walking its renderers and building their triangles).
void printDrawingProfile(const bench::SdlRecording& rec, double drawing) {
    static const char* kinds[] = {"geometry",  "copy",      "clear",  "clip",      "viewport",
                                  "color",     "blend",     "target", "tex blend", "tex color",
                                  "tex alpha", "fill rect", "scale"};
    std::vector<const bench::SdlCall*> calls;
    double sdl = 0;
    for (const bench::SdlCall& c : rec.calls) {
        calls.push_back(&c);
        sdl += c.seconds;
    }
    std::sort(calls.begin(), calls.end(), [](const bench::SdlCall* a, const bench::SdlCall* b) {
        return a->seconds > b->seconds;
    });
    std::printf("    the first drawing: %zu SDL calls %.2f ms, the engine's own work %.2f ms\n",
                calls.size(), sdl * 1e3, (drawing - sdl) * 1e3);
    for (size_t k = 0; k < calls.size() && k < 8; ++k) {
        const bench::SdlCall& c = *calls[k];
        int w = 0, h = 0;
        if (c.texture) SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        const size_t tris = (c.indexed ? c.indices.size() : c.vertices.size()) / 3;
        std::printf("      %.3f ms %s", c.seconds * 1e3, kinds[static_cast<int>(c.kind)]);
        if (c.kind == bench::SdlCall::Kind::Geometry) std::printf(", %zu triangles", tris);
        if (c.texture) std::printf(", texture %dx%d", w, h);
        if (c.rect2) std::printf(", to %dx%d", c.rect2->w, c.rect2->h);
        std::printf("\n");
    }
}

void endLevel(bench::PlayedLevel& g) {
    g.mgr().BallCntroller()->PutAllBalls();
    g.mgr().RecyleAllBarrier();
    g.mgr().CurrentState(GameState::GameOver);
}

// Frames until one is drawn with the level in play; false if none comes.
[[gnu::noinline]] bool untilPlayDrawn(bench::PlayedLevel& g) {
    for (int i = 0; i < 600; ++i) {
        g.drawnFrame();
        if (g.playing()) return true;  // the state turns while routines run, before drawing
    }
    return false;
}

// Sets the card, or the screen, up as a player meets it, and gives back its button.
Button* setUp(bench::PlayedLevel& g, Start start) {
    endLevel(g);
    auto* ui = Game::GetMgr<Vorn::UIMgr>();
    auto toLevelScreen = [&] {
        if (!ui) return;
        ui->Close(WindowNames::kHome, false);
        ui->CreateMain(WindowNames::kLevelSelect);
    };
    if (start == Start::Retry) {
        g.mgr().GameFail();  // the fail card
    } else {
        // Played before: the level before, or the level itself (then the one the home
        // screen shows).
        g.mgr().StartGame(start == Start::PickedShown ? g.level : g.level - 1);
        untilPlayDrawn(g);
        endLevel(g);
        if (start == Start::NextLevel) {
            // Won: the progress moves on to this level and the win card opens.
            g.mgr().CurrentLevel(g.level);
            g.mgr().GameWin();
        } else if (start == Start::PickedAfterLoss) {
            // Lost: the fail card's countdown runs out and the home screen comes back.
            g.mgr().GameFail();
            for (int i = 0; i < 30; ++i) g.drawnFrame();
            EventCenter::Broadcast(MessageType::GameFail);
            if (ui) {
                ui->Close(WindowNames::kFail, false);
                ui->CreateMain(WindowNames::kHome);
            }
            for (int i = 0; i < 30; ++i) g.drawnFrame();
            toLevelScreen();
        } else {
            g.leave();
            toLevelScreen();
        }
    }
    // The card, or the screen, is up a while before the tap (the fail card's countdown,
    // the win celebration, finding the level): half a second.
    for (int i = 0; i < 30; ++i) g.drawnFrame();
    switch (start) {
        case Start::Retry:
            return windowButton(WindowNames::kFail, "Retry");
        case Start::NextLevel:
            return windowButton(WindowNames::kWin, "ContinueButton");
        case Start::PickedAfterLoss:
        case Start::PickedShown:
        case Start::PickedOther:
            return levelButton(g.level);
    }
    return nullptr;
}

void startCase(bench::PlayedLevel& g, Start start, bool profile) {
    static const char* names[] = {"picked on the level screen after a loss",
                                  "picked on the level screen, the level home shows",
                                  "picked on the level screen, another level", "retry",
                                  "next level"};
    const std::string what = std::string("level start ") + names[static_cast<int>(start)];
    // Every level reached, so that the level screen's buttons are open.
    if (auto* saver = Game::GetMgr<Vorn::SaverMgr>())
        saver->SaveInt(GameConst::LevelKey, GameConst::MaxLevel);
    g.play(241, 50);
    const auto file =
        bench::fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" / (std::to_string(g.level) + ".json");
    Sum sum;
    int frames = 0;
    for (int i = 0; i < 12; ++i) {
        Button* button = setUp(g, start);
        if (!button || !button->isInteractable()) {
            std::printf("%s: no button to tap\n", what.c_str());
            return;
        }
        const int before = g.app().engine().framesRun();
        auto t0 = SteadyClock::now();
        button->press();
        if (profile) {
            // Where the start goes: the tap's own work, the frame that follows without its
            // drawing, and the drawing (twice: the second shows what is drawn anyway).
            const double tap = bench::secondsSince(t0);
            auto t1 = SteadyClock::now();
            g.app().frame();
            const double frame = bench::secondsSince(t1);
            auto* render = g.app().engine().module<RenderModule>();
            double draw[2];
            bench::SdlRecording first;
            for (double& d : draw) {
                if (&d == draw) first.start();
                t1 = SteadyClock::now();
                render->drawFrame();
                SDL_RenderFlush(render->sdlRenderer());
                d = bench::secondsSince(t1);
                first.stop();
            }
            std::printf("  %s: tap %.2f ms, frame %.2f ms, drawing %.2f ms (again %.2f ms), %s\n",
                        what.c_str(), tap * 1e3, frame * 1e3, draw[0] * 1e3, draw[1] * 1e3,
                        g.playing() ? "in play" : "not yet in play");
            if (i == 1) printDrawingProfile(first, draw[0]);
        }
        if (!untilPlayDrawn(g)) {
            std::printf("%s: the level did not start\n", what.c_str());
            return;
        }
        const double ours = bench::secondsSince(t0);
        frames += g.app().engine().framesRun() - before;
        // The pair: the file read from disk and parsed, as nothing has it yet.
        t0 = SteadyClock::now();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = Template::parse(text.str(), file.string());
        const double pair = bench::secondsSince(t0);
        if (!parsed) std::printf("%s: the level file did not parse\n", what.c_str());
        if (i > 0) sum.add(ours, pair);  // the first warms the caches of both
        g.hold(241);
        for (int k = 0; k < 10; ++k) g.drawnFrame();
    }
    char notes[120];
    std::snprintf(notes, sizeof notes, "level %d, %zu pieces, %.1f frames", g.level,
                  g.mgr().allNodes.size(), sum.samples ? double(frames) / (sum.samples + 1) : 0);
    printPair(what, sum, "reading and parsing its file", notes);
}

// ---- a crowded frame -------------------------------------------------------------

void crowdedFrame(bench::PlayedLevel& g, int balls) {
    // As --hold-balls plays it: the level started afresh with `balls` launched together
    // and each one lost replaced, to the level's end (or 600 frames).
    g.play(balls, 0, bench::PlayedLevel::Groups::AsPlayed);
    if (!g.playing()) {
        std::printf("frame, %d balls: the level did not start\n", balls);
        return;
    }
    std::vector<double> frames;
    double physics = 0, substeps = 0, contacts = 0;
    // Where Box2D's step goes: its own profile of the last sub-step of the main world,
    // asked for in every tenth frame only (it costs a clock read an island), which is
    // not counted with the others.
    double collide = 0, solve = 0, broadphase = 0;
    int profiled = 0;
    size_t inPlay = 0;
    for (int i = 0; i < 600 && g.playing(); ++i) {
        const bool profile = i % 10 == 9;
        Physics2DWorld::profileBox2D(profile);
        const auto t0 = SteadyClock::now();
        g.drawnFrame();
        const double ms = bench::secondsSince(t0) * 1e3;
        if (profile) {
            const b2Profile& p = g.physics().box2d().GetProfile();
            collide += p.collide;
            solve += p.solve;
            broadphase += p.broadphase;
            ++profiled;
        } else {
            frames.push_back(ms);
            const auto& last = g.physics().lastStep();
            physics += last.box2dMs;
            substeps += last.box2dSteps;
            contacts += last.contacts;
            inPlay += g.ballsInPlay();
        }
        g.keep();
    }
    Physics2DWorld::profileBox2D(false);
    if (frames.empty()) return;
    const double n = static_cast<double>(frames.size());
    double total = 0;
    for (double f : frames) total += f;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double p95 = sorted[static_cast<size_t>(0.95 * (n - 1))];
    const long over =
        std::count_if(frames.begin(), frames.end(), [](double f) { return f > 33.333; });
    std::printf(
        "frame, %d balls %.3f ms (95th percentile %.3f ms, worst %.3f ms, %ld over 33.3 ms), "
        "30 frames a second 33.333 ms, ratio %.2f (%zu frames, %.0f balls in play, %zu Box2D "
        "worlds at the end; Box2D %.2f ms a frame in %.1f sub-steps, %.0f contacts; a "
        "sub-step of the main world: collide %.2f, solve %.2f, of which broad-phase %.2f ms)\n",
        balls, total / n, p95, sorted.back(), over, total / n / 33.333, frames.size(),
        static_cast<double>(inPlay) / n, 1 + g.physics().crowdWorlds().size(), physics / n,
        substeps / n, contacts / n, collide / std::max(1, profiled), solve / std::max(1, profiled),
        broadphase / std::max(1, profiled));
    std::fflush(stdout);
}

// Reading and parsing a level's file from disk, as nothing has it yet: the pair of a
// level start timed elsewhere (bench/window/frame_times.sh). The best of `runs`.
double parseSeconds(int level, int runs) {
    const auto file =
        bench::fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" / (std::to_string(level) + ".json");
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = SteadyClock::now();
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = Template::parse(text.str(), file.string());
        const double s = bench::secondsSince(t0);
        if (!parsed) return -1;
        if (i > 0) best = std::min(best, s);  // the first warms the disk cache
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "parse") {
        // bench_gameplay parse LEVEL: "parse LEVEL <ms> ms"
        const int level = argc >= 3 ? std::atoi(argv[2]) : bench::measuredLevel();
        const double s = parseSeconds(level, 12);
        if (s < 0) {
            std::fprintf(stderr, "level %d: its file did not parse\n", level);
            return 1;
        }
        std::printf("parse %d %.3f ms\n", level, s * 1e3);
        return 0;
    }
    std::set<std::string> parts(argv + 1, argv + argc);
    auto wanted = [&](const char* p) { return parts.empty() || parts.count(p) > 0; };
    bench::PlayedLevel g;
    if (wanted("physics"))
        for (When when : {When::Early, When::Late})
            for (int balls : {1, 241, 1000}) physicsCase(g, when, balls);
    if (wanted("drawing")) {
        drawingCase(g, When::Early, 241);
        drawingCase(g, When::Late, 241);
        drawingCase(g, When::Late, 1000);
    }
    if (wanted("start"))
        for (Start s : {Start::PickedAfterLoss, Start::PickedShown, Start::PickedOther,
                        Start::Retry, Start::NextLevel})
            startCase(g, s, parts.count("profile") > 0);
    if (wanted("frame")) crowdedFrame(g, 3000);
    return 0;
}
