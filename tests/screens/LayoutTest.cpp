// Every screen laid out at the window shapes players use (the default portrait
// window, a tall phone with a notch, a short window and two wide ones) in both
// languages: nothing overlaps, nothing leaves the safe area, every control of a
// card lies well inside its card, and the phone's banner covers no control.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "WindowQueries.h"
#include "app/GameApp.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/WidgetActions.h"
#include "ui/WindowNames.h"

namespace fs = std::filesystem;

namespace {

// Runs each test once per window shape, booting a fresh headless game straight into a named screen
// and letting it settle for sixty frames. The tests then collect the screen rectangles of objects
// found by path, or of the active buttons under a window, and compare them as plain geometry.
// Rectangles are in pixels with y growing upwards, the same space as the usable area worked out
// from the engine's screen state. Since that state belongs to the running game, rectangles must be
// read after the boot they describe and before the next one.
struct Shape {
    const char* name;
    int w, h, top, bottom;
};

// Only the notch shape has insets: its usable height is 844 - 47 - 34 = 763 pixels before any
// overlay takes its share. The names become part of test names and data directories, so they must
// be unique and hold only letters, digits or underscores.
const Shape kShapes[] = {{"portrait540x960", 540, 960, 0, 0},
                         {"notch390x844", 390, 844, 47, 34},
                         {"short540x700", 540, 700, 0, 0},
                         {"wide900x600", 900, 600, 0, 0},
                         {"wide1280x720", 1280, 720, 0, 0}};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

// The name is the object's path, used in failure messages and, in the banner test, to pick out the
// home screen's background.
struct Named {
    std::string name;
    engine::Rect r;
};

// Rounds to whole pixels, so two rectangles that overlap by a fraction of a pixel can look as if
// they only touch in a failure message.
std::string describe(const engine::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return text;
}

// The comparisons are strict, so rectangles that share an edge do not overlap: with one spanning x
// from 0 to 10 and the next starting at 10, the test 10 < 10 fails.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Whether `inner` lies inside `outer` pulled in by `margin` pixels.
bool inside(const engine::Rect& inner, const engine::Rect& outer, float margin = 0) {
    // Half a pixel of slack on each side absorbs fractions from canvas scaling. With an outer edge
    // at 100 and a margin of 20, an inner edge is accepted from 119.5 on.
    const float e = 0.5f;
    return inner.x >= outer.x + margin - e && inner.y >= outer.y + margin - e &&
           inner.x + inner.width <= outer.x + outer.width - margin + e &&
           inner.y + inner.height <= outer.y + outer.height - margin + e;
}

// The part of the view controls may use: inside the notch, the home bar and the
// strips the platform's overlays cover.
engine::Rect usable() {
    // As y grows upwards, the bottom strips become the origin's y, and the top strips only shorten
    // the height.
    const float bottom =
        static_cast<float>(engine::Screen::safeBottom() + engine::Screen::coveredBottom());
    const float top = static_cast<float>(engine::Screen::safeTop() + engine::Screen::coveredTop());
    return {0, bottom, static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height()) - top - bottom};
}

// Walks the tree depth first and drops a whole subtree at an inactive object, so hidden controls
// are not measured. It appends to the list without clearing it, which lets a caller gather several
// windows into one.
void buttonsUnder(engine::GameObject* o, const std::string& path, std::vector<Named>& out) {
    if (!o->activeInHierarchy()) return;
    if (o->getComponent<engine::Button>())
        out.push_back({path, o->getComponent<engine::RectTransform>()->screenRect()});
    for (auto& c : o->children()) buttonsUnder(c.get(), path + "/" + c->name(), out);
}

class ScreenLayoutTest : public ::testing::TestWithParam<Shape> {
  protected:
    // The game is destroyed before its data directory is deleted, so it cannot use files that are
    // gone. The path is empty if boot never ran.
    void TearDown() override {
        app.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Can be called repeatedly within a test: each call ends the running game and starts another
    // with an empty data directory, so no settings leak from one screen or language to the next.
    void boot(const std::string& lang, const std::string& screen,
              const std::string& platform = "desktop") {
        const Shape& s = GetParam();
        app.reset();
        // The process id and the shape's name keep tests that run side by side out of each other's
        // directories.
        dir = fs::temp_directory_path() /
              ("brisko-layout-" + std::to_string(::getpid()) + "-" + s.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        app::Options o;
        o.engine.headless = true;
        o.engine.dataDir = dir;
        // A fixed seed keeps what the engine draws at random from changing between runs.
        o.engine.seed = 5;
        o.engine.width = s.w;
        o.engine.height = s.h;
        o.engine.safeTop = s.top;
        o.engine.safeBottom = s.bottom;
        o.engine.assets = fs::path(BRISKO_SOURCE_DIR) / "assets";
        o.lang = lang;
        o.platform = platform;
        o.screen = screen;
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->start(&error)) << error;
        // Past the preview's opening and the windows' fades.
        for (int i = 0; i < 60; ++i) app->frame();
    }

    // A missing object is reported as a failure and yields an empty rectangle, so the remaining
    // parts still get checked.
    static Named rectOf(const std::string& window, const std::string& path) {
        engine::GameObject* o = screens_test::find(window, path);
        EXPECT_NE(o, nullptr) << window << "/" << path;
        if (!o) return {path, {}};
        return {path, o->getComponent<engine::RectTransform>()->screenRect()};
    }

    // None of `parts` overlaps another, and each lies in the usable part of the view.
    static void expectApartAndUsable(const std::string& what, const std::vector<Named>& parts) {
        // The inner loop starts after i, so each pair is compared once: the 23 parts of the level
        // screen make 23 * 22 / 2 = 253 pairs.
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i].r, usable()))
                << what << ": " << parts[i].name << " " << describe(parts[i].r)
                << " leaves the usable area " << describe(usable());
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i].r, parts[j].r))
                    << what << ": " << parts[i].name << " " << describe(parts[i].r) << " overlaps "
                    << parts[j].name << " " << describe(parts[j].r);
        }
    }

    // The card stays in the view, and its controls keep clear of one another and
    // keep a margin of the card around them.
    static void expectCard(const std::string& window) {
        engine::GameObject* panel = screens_test::find(window, "Panel");
        ASSERT_NE(panel, nullptr) << window;
        const engine::Rect card = panel->getComponent<engine::RectTransform>()->screenRect();
        EXPECT_TRUE(inside(card, usable())) << window << ": the card " << describe(card);
        std::vector<Named> controls;
        buttonsUnder(panel, "Panel", controls);
        // With no buttons found, the loops below would pass without checking a thing.
        ASSERT_FALSE(controls.empty()) << window;
        // Twenty canvas units: clear of the card's rounded corners and its edge.
        const float margin =
            20 * panel->getComponent<engine::RectTransform>()->canvas()->scaleFactor();
        // The margin is scaled from canvas units to pixels, as the rectangles are: at a scale
        // factor of 0.5 it is 10 pixels.
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(inside(controls[i].r, card, margin))
                << window << ": " << controls[i].name << " " << describe(controls[i].r)
                << " is not well inside the card " << describe(card);
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(overlap(controls[i].r, controls[j].r))
                    << window << ": " << controls[i].name << " overlaps " << controls[j].name;
        }
    }

    fs::path dir;
    std::unique_ptr<app::GameApp> app;
};

TEST_P(ScreenLayoutTest, EveryScreenHoldsInBothLanguages) {
    for (const char* lang : {"cn", "en"}) {
        SCOPED_TRACE(lang);
        boot(lang, "home");
        // The home screen's Background button is left out, as it fills the screen and would
        // overlap every other part.
        expectApartAndUsable("home",
                             {rectOf(WindowNames::kHome, "SafeArea/Title/Name"),
                              rectOf(WindowNames::kHome, "SafeArea/Title/Tagline"),
                              rectOf(WindowNames::kHome, "SafeArea/Emblem"),
                              rectOf(WindowNames::kHome, "SafeArea/TapToPlay"),
                              rectOf(WindowNames::kHome, "SafeArea/Bottom/LevelsButton"),
                              rectOf(WindowNames::kHome, "SafeArea/Bottom/SettingsButton")});

        boot(lang, "levels");
        std::vector<Named> levels = {rectOf(WindowNames::kLevelSelect, "SafeArea/TopBar/Back"),
                                     rectOf(WindowNames::kLevelSelect, "SafeArea/TopBar/Title"),
                                     rectOf(WindowNames::kLevelSelect, "Dots")};
        // Only the first page is measured; the buttons of later pages lie outside the view until
        // scrolled to and would fail the usable-area check.
        for (int lv = 1; lv <= 20; ++lv)
            levels.push_back(rectOf(WindowNames::kLevelSelect,
                                    "Scroll View/Content/Page1/Level" + std::to_string(lv)));
        expectApartAndUsable("levels", levels);

        boot(lang, "game");
        expectApartAndUsable("game", {rectOf(WindowNames::kGame, "SafeArea/TopBar/Home"),
                                      rectOf(WindowNames::kGame, "SafeArea/TopBar/Restart"),
                                      rectOf(WindowNames::kGame, "SafeArea/TopBar/LevelPill"),
                                      rectOf(WindowNames::kGame, "SafeArea/Progress")});

        // Pairs the screen name that boot takes with the window it should open. The popup must
        // stay last, because the check after the loop measures the popup of the final boot.
        for (auto [screen, window] :
             {std::pair{"win", WindowNames::kWin}, std::pair{"fail", WindowNames::kFail},
              std::pair{"settings", WindowNames::kSetting},
              std::pair{"popup", Brisko::WidgetActions::kPopUpWindow}}) {
            SCOPED_TRACE(screen);
            boot(lang, screen);
            // Makes sure the intended window is up, so the card check does not measure a hidden
            // one.
            ASSERT_TRUE(screens_test::showing(window)) << screen;
            expectCard(window);
        }
        // The about text and its OK button.
        expectApartAndUsable("popup", {rectOf(Brisko::WidgetActions::kPopUpWindow, "Panel/Message"),
                                       rectOf(Brisko::WidgetActions::kPopUpWindow, "Panel/OK")});
    }
}

TEST_P(ScreenLayoutTest, ThePhonesBannerCoversNoControl) {
    for (const char* screen : {"home", "levels", "settings", "popup"}) {
        SCOPED_TRACE(screen);
        // The simulated phone platform is what brings the banner; boot's default is the desktop.
        boot("en", screen, "phone-sim");
        engine::GameObject* strip = engine::World::current().find("AdBanner/Strip");
        ASSERT_NE(strip, nullptr) << "the banner shows on the " << screen << " screen";
        const engine::Rect banner = strip->getComponent<engine::RectTransform>()->screenRect();
        // The banner must also be reported as a covered strip, since usable() and its callers
        // learn of overlays only through that number.
        EXPECT_GT(engine::Screen::coveredBottom(), 0);
        // More than one window can be showing at once, such as a card above the home screen, so
        // the buttons of all the listed windows that show go into one list, each path starting
        // with its window's name.
        std::vector<Named> controls;
        for (const char* w : {WindowNames::kHome, WindowNames::kLevelSelect, WindowNames::kSetting,
                              Brisko::WidgetActions::kPopUpWindow})
            if (screens_test::showing(w))
                buttonsUnder(&screens_test::window(w)->gameObject(), w, controls);
        ASSERT_FALSE(controls.empty());
        for (const Named& c : controls) {
            // The full-screen tap area of the home screen lies under everything.
            if (c.name == std::string(WindowNames::kHome) + "/Background") continue;
            // Level buttons of the pages scrolled out of sight are not on screen.
            if (c.r.x >= static_cast<float>(engine::Screen::width()) || c.r.x + c.r.width <= 0)
                continue;
            // A button partly scrolled into view is still checked; only one wholly past the left
            // or right edge was skipped, such as one starting at x = 540 in a window 540 wide.
            EXPECT_FALSE(overlap(c.r, banner))
                << c.name << " " << describe(c.r) << " lies under the banner " << describe(banner);
        }
    }
}

// Two tests over five shapes make ten runs, and the lambda ends each test's name with its shape,
// such as notch390x844, instead of an index.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return i.param.name; });

}  // namespace
