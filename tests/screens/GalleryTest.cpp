// The gallery as the player meets it: from the home screen, every picture revealed
// so far in colour and the others as faint outlines, the count, a picture full
// size on a tap, and back out again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScreensFixture.h"
#include "engine/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "screens/PageView.h"
#include "screens/UIGallery.h"
#include "ui/WindowNames.h"

namespace {

constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kGallery = WindowNames::kGallery;

class GalleryTest : public ScreensTest {
  protected:
    // A player at level 38 whose best stars say level 37 was won with two, and 50
    // skipped.
    void player() {
        auto& s = engine::Settings::instance();
        s.setInt("Level", 38);
        s.setInt("Stars_37", 2);
        s.setInt("Stars_50", 0);
    }
    void open() {
        tap(kHome, "SafeArea/Bottom/GalleryButton");
        ASSERT_TRUE(showing(kGallery));
    }
    UIGallery& gallery() const { return *window(kGallery)->gameObject().getComponent<UIGallery>(); }
    static std::string tilePath(int level) {
        return "Scroll View/Content/Page" + std::to_string((level - 1) / 12 + 1) + "/Picture" +
               std::to_string(level);
    }
    engine::Image* tileImage(int level) const {
        return find(kGallery, tilePath(level) + "/Image")->getComponent<engine::Image>();
    }
    void key(int code) {
        engine::Input::pushKey(code);
        frames(20);
    }
};

TEST_F(GalleryTest, RevealedAreTheLevelsWonOrSkippedOrPassedBefore) {
    boot();
    EXPECT_EQ(UIGallery::RevealedCount(), 0) << "a new player has revealed nothing";
    player();
    for (int lv : {1, 36, 37, 50}) EXPECT_TRUE(UIGallery::Revealed(lv)) << lv;
    for (int lv : {38, 49, 51, 113, 0, 114}) EXPECT_FALSE(UIGallery::Revealed(lv)) << lv;
    EXPECT_EQ(UIGallery::RevealedCount(), 38);
    engine::Settings::instance().setInt("AllLevelsFinished", 1);
    EXPECT_EQ(UIGallery::RevealedCount(), 113);
}

TEST_F(GalleryTest, ShowsThePicturesRevealedInColourAndTheOthersAsOutlines) {
    boot();
    player();
    open();
    EXPECT_EQ(textOf(kGallery, "SafeArea/TopBar/Count/Text"), "38 / 113");
    EXPECT_EQ(textOf(kGallery, "SafeArea/TopBar/Title"), "Gallery");
    // It opens where the newest picture is, and draws that page first, a few a frame.
    const size_t queued = gallery().PicturesToDraw();
    frames(1);
    EXPECT_GE(gallery().PicturesToDraw(), queued - UIGallery::kPicturesPerFrame);
    frames(6);
    for (int lv = 49; lv <= 60; ++lv) ASSERT_NE(tileImage(lv)->sprite(), nullptr) << lv;
    EXPECT_EQ(tileImage(100)->sprite(), nullptr) << "far pages wait their turn";
    // A revealed picture is drawn in full; an outline faintly.
    auto strongest = [&](int lv) {
        SDL_Surface* s = tileImage(lv)->sprite()->texture()->surface();
        uint8_t most = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                most = std::max(most, static_cast<uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]);
        return most;
    };
    EXPECT_EQ(strongest(50), 255);
    EXPECT_LT(strongest(51), 120);
    seconds(2);
    EXPECT_EQ(gallery().PicturesToDraw(), 0u);
    EXPECT_TRUE(find(kGallery, tilePath(113))->activeSelf());
    EXPECT_FALSE(find(kGallery, tilePath(114))->activeSelf()) << "there are 113 levels";

    // Closed, the pictures are let go; opened again after a win, the new one is there.
    tap(kGallery, "SafeArea/TopBar/Back");
    EXPECT_TRUE(showing(kHome));
    EXPECT_EQ(tileImage(50)->sprite(), nullptr);
    engine::Settings::instance().setInt("Stars_60", 3);
    open();
    EXPECT_EQ(textOf(kGallery, "SafeArea/TopBar/Count/Text"), "39 / 113");
}

TEST_F(GalleryTest, ATapShowsAPictureFullSizeUntilATapOrBack) {
    struct Case {
        const char* lang;
        int level;
        const char* caption;
        int stars;
    };
    for (const Case& c : {Case{"en", 37, "Level 37", 2}, Case{"cn", 37, "第 37 关", 2},
                          Case{"en", 40, "Win level 40 to reveal this picture", 0},
                          Case{"cn", 40, "通过第 40 关即可揭开这幅画", 0}}) {
        SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.level));
        boot(c.lang);
        player();
        open();
        find(kGallery, "Scroll View")->getComponent<PageView>()->pageTo((c.level - 1) / 12);
        frames(10);
        tap(kGallery, tilePath(c.level));
        ASSERT_TRUE(gallery().Viewing());
        EXPECT_EQ(gallery().ViewedLevel(), c.level);
        EXPECT_EQ(textOf(kGallery, "Viewer/SafeArea/Caption/Text"), c.caption);
        int lit = 0;
        for (int k = 0; k < 3; ++k)
            lit += find(kGallery, "Viewer/SafeArea/Stars/Star" + std::to_string(k) + "/Full")
                       ->activeInHierarchy();
        EXPECT_EQ(lit, c.stars);
        // Sharp at the size it shows at, not the tile's.
        auto* big = find(kGallery, "Viewer/SafeArea/Frame/Image")->getComponent<engine::Image>();
        ASSERT_NE(big->sprite(), nullptr);
        EXPECT_GT(big->sprite()->pixelSize().x, tileImage(c.level)->sprite()->pixelSize().x * 2);
        key(SDLK_ESCAPE);
        EXPECT_FALSE(gallery().Viewing()) << "back closes the picture first";
        EXPECT_TRUE(showing(kGallery));
    }
    tap(kGallery, tilePath(40));
    tap(kGallery, "Viewer");
    EXPECT_FALSE(gallery().Viewing()) << "so does a tap";
    key(SDLK_ESCAPE);
    EXPECT_TRUE(showing(kHome));
}

}  // namespace
