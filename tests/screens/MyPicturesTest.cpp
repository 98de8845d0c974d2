// A player's own pictures as the player meets them: a file dropped on the window
// (or given with --import) becomes a level that plays at once and is kept; a bad
// one is refused with its reason in the player's language and leaves nothing
// behind; "My pictures" lists them with their progress, plays and deletes them,
// and holds at most a hundred.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "gameplay/PictureImport.h"
#include "gameplay/PlayerPictures.h"
#include "screens/UIMyPictures.h"
#include "ui/WindowNames.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGame = WindowNames::kGame;
constexpr const char* kHome = WindowNames::kHome;
constexpr const char* kLevels = WindowNames::kLevelSelect;
constexpr const char* kMine = WindowNames::kMyPictures;

// Two colours, two shapes: a small picture the compiler makes a level of at once.
constexpr const char* kHouse = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
                               R"(<rect x="20" y="45" width="60" height="45" fill="#d9552a"/>)"
                               R"(<path d="M10 50 L50 10 L90 50 Z" fill="#4d7cfe"/></svg>)";

class MyPicturesTest : public ScreensTest {
  protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::create_directories(dir / "in");
        const fs::path p = dir / "in" / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // A PNG of `w` x `h` in two halves of colour, as a small photo.
    fs::path png(const std::string& name, int w, int h) {
        fs::create_directories(dir / "in");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 230, 60, 40, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 40, 90, 220, 255));
        const fs::path p = dir / "in" / name;
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
        return p;
    }
    // Answers the alert on top (its one button).
    void dismissAlert() {
        for (auto& root : app->engine().world().roots())
            if (root->name() == "AlertDialog")
                if (engine::GameObject* b = root->find("Panel/Button0")) {
                    const engine::Vec2 p = pixelOf(b);
                    engine::Input::push({engine::PointerEvent::Type::Down, p});
                    app->frame();
                    engine::Input::push({engine::PointerEvent::Type::Up, p});
                    frames(5);
                    return;
                }
        ADD_FAILURE() << "no alert";
    }
    void drop(const fs::path& file) {
        engine::Input::pushDrop(file.string());
        frames(3);
    }
    std::vector<fs::path> stored() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (fs::directory_iterator it(dir / "pictures", ec), end; !ec && it != end; ++it)
            out.push_back(it->path());
        return out;
    }
    nlohmann::json last(const std::string& name) const {
        auto list = events("picture", name);
        return list.empty() ? nlohmann::json() : list.back();
    }
    void openSection() {
        if (!showing(kLevels)) tap(kHome, "SafeArea/Bottom/LevelsButton");
        ASSERT_TRUE(showing(kLevels));
        tap(kLevels, "SafeArea/MyPictures");
        ASSERT_TRUE(showing(kMine));
        frames(10);
    }
    static std::string tile(int index) {
        return "Scroll View/Content/Page" + std::to_string(index / 9 + 1) + "/Picture" +
               std::to_string(index);
    }
    UIMyPictures& section() const {
        return *window(kMine)->gameObject().getComponent<UIMyPictures>();
    }
};

TEST_F(MyPicturesTest, ADroppedPictureBecomesALevelThatPlaysAtOnceAndIsKept) {
    boot();
    const size_t levelStarts = events("analytics", "StartLevel").size();
    drop(write("my house.svg", kHouse));
    const nlohmann::json imported = last("imported");
    ASSERT_FALSE(imported.is_null()) << "no picture/imported event";
    EXPECT_EQ(imported["file"], "my house.svg") << "the name as dropped, no folders";
    EXPECT_GT(imported["pieces"].get<int>(), 0);
    EXPECT_EQ(imported["groups"].get<int>(),
              std::min(PictureImport::kGroups, imported["pieces"].get<int>()));
    EXPECT_TRUE(imported["ms"].is_number());
    ASSERT_NE(mgr().PictureInPlay(), nullptr);
    EXPECT_TRUE(showing(kGame));
    EXPECT_FALSE(showing(kHome));
    frames(5);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(mgr().GroupCount(), imported["groups"].get<int>());
    EXPECT_EQ(textOf(kGame, "SafeArea/TopBar/LevelPill/LevelText"), "my house");
    // Kept whole in the data folder, and it is a level of the player's, not the game's.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].filename(), "picture-0001.json");
    EXPECT_EQ(events("analytics", "StartLevel").size(), levelStarts);
    EXPECT_EQ(mgr().CurrentLevel(), 1);

    // A photo (PNG) the same way; it replaces the picture in play.
    drop(png("beach.png", 320, 240));
    ASSERT_EQ(last("imported")["file"], "beach.png");
    frames(5);
    EXPECT_EQ(mgr().PictureInPlay()->name, "beach.png");
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(textOf(kGame, "SafeArea/TopBar/LevelPill/LevelText"), "beach")
        << "the bar follows the picture that replaced the one in play";
    EXPECT_EQ(stored().size(), 2u);
}

// The level a player's import makes of a picture is the one the level compiler's
// tool makes of it: the game's own levels, made from their art by the tool, come
// out the same when their art is dropped on the window (but for their name), so
// what the tool shows of a picture (its preview, the contact sheets) is what the
// player gets.
TEST_F(MyPicturesTest, AnImportMakesTheLevelTheCompilersToolMakes) {
    boot();
    for (int level : {1, 57, 109}) {
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%03d-", level);
        fs::path art;
        for (const auto& e : fs::directory_iterator(fs::path(BRISKO_SOURCE_DIR) / "assets/art"))
            if (e.path().filename().string().rfind(prefix, 0) == 0) art = e.path();
        ASSERT_FALSE(art.empty()) << level;
        drop(art);
        ASSERT_NE(mgr().PictureInPlay(), nullptr) << art;
        std::ifstream stored(dir / "pictures" / (mgr().PictureInPlay()->id + ".json"));
        std::string header, line;
        std::getline(stored, header);
        std::getline(stored, line);
        std::ifstream shipped(fs::path(BRISKO_SOURCE_DIR) / "assets/Levels" /
                              (std::to_string(level) + ".json"));
        nlohmann::json imported = nlohmann::json::parse(line),
                       made = nlohmann::json::parse(shipped);
        // The names differ ("Picture", "Level<N>"), wherever the template carries them.
        const std::string a = imported.dump(), b = made.dump();
        EXPECT_EQ(
            std::regex_replace(a, std::regex("\"Picture\""), "\"\""),
            std::regex_replace(b, std::regex("\"Level" + std::to_string(level) + "\""), "\"\""))
            << art;
    }
}

TEST_F(MyPicturesTest, ImportOnTheCommandLineAndTheWindowsOwnDropDoAsAScriptedDrop) {
    importFile = write("start.svg", kHouse).string();
    boot();
    EXPECT_EQ(last("imported")["file"], "start.svg");
    EXPECT_NE(mgr().PictureInPlay(), nullptr);

    // The window's drop: SDL's event, carrying its own copy of the path, as the
    // desktop's window and the page both send it.
    const std::string path = write("sent.svg", kHouse).string();
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    frames(3);
    EXPECT_EQ(last("imported")["file"], "sent.svg");
    EXPECT_EQ(mgr().PictureInPlay()->name, "sent.svg");
}

TEST_F(MyPicturesTest, ABadPictureIsRefusedWithItsReasonAndLeavesNothingBehind) {
    boot();
    std::string many = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";
    for (int i = 0; i < 50000; ++i) many += R"(<path d="M1 1h2v2z" fill="#f00"/>)";
    many += "</svg>";
    const fs::path full = png("full.png", 64, 48);
    std::string cut;
    {
        std::ifstream in(full, std::ios::binary);
        cut.assign(std::istreambuf_iterator<char>(in), {});
        cut.resize(cut.size() / 2);
    }
    // A PNG that says it is 30,000 pixels square: refused on its header alone.
    const std::string huge =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x02\0\0\0", 29) +
        std::string("\x83\x49\x9e\x4b", 4) + std::string(64, '\0');
    const fs::path fifo = dir / "in" / "pipe.svg";
    fs::create_directories(dir / "in");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path file;
        const char* error;
        const char* text;
    };
    const Case cases[] = {
        {write("notes.txt", "shopping: bread, milk"), "not_an_image",
         "This file is not a picture the game can read (SVG, PNG or JPEG)."},
        {write("cut.png", cut), "truncated", "This picture is incomplete: the file was cut short."},
        {write("many.svg", many), "too_many_shapes", "This picture has too many shapes."},
        {write("flat.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 0 10">)"
                           R"(<rect width="5" height="5"/></svg>)"),
         "empty_viewbox", "This picture has no size."},
        {write("huge.png", huge), "too_many_pixels", "This picture has too many pixels."},
        {fifo, "not_a_regular_file", "This is not a picture file."},
        {"/dev/zero", "not_a_regular_file", "This is not a picture file."},
        {write(
             "linked.svg",
             R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
             R"( viewBox="0 0 10 10"><image xlink:href="http://example.invalid/a.png")"
             R"( width="10" height="10"/></svg>)"),
         "external_reference", "This picture uses other files, which the game does not open."},
        {write("blank.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><g/></svg>)"),
         "no_usable_shapes", "This picture has no shapes the game can use."},
        {dir / "in" / "gone.svg", "unreadable", "This file could not be read."},
    };
    for (const Case& c : cases) {
        drop(c.file);
        const nlohmann::json refused = last("refused");
        ASSERT_FALSE(refused.is_null()) << c.file;
        EXPECT_EQ(refused["file"], c.file.filename().string());
        EXPECT_EQ(refused["error"], c.error) << c.file;
        EXPECT_EQ(refused["text"], c.text) << c.file;
        EXPECT_EQ(events("picture", "imported").size(), 0u) << c.file;
        // The game plays on where it was, and nothing is kept.
        EXPECT_TRUE(showing(kHome)) << c.file;
        EXPECT_EQ(mgr().PictureInPlay(), nullptr);
        EXPECT_TRUE(stored().empty()) << c.file;
    }
    EXPECT_EQ(events("dialog", "alert").size(), std::size(cases)) << "each one said on screen";
}

TEST_F(MyPicturesTest, TheReasonIsSaidInChineseToo) {
    boot("cn");
    drop(write("blank.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>)"));
    EXPECT_EQ(last("refused")["text"], "这张图片没有游戏能用的图形。");
    // Back answers the message first, as its button does, rather than the screen under it.
    auto alerts = [&] {
        int n = 0;
        for (auto& root : app->engine().world().roots()) n += root->name() == "AlertDialog";
        return n;
    };
    EXPECT_EQ(alerts(), 1);
    engine::Input::pushKey(SDLK_ESCAPE);
    frames(5);
    EXPECT_EQ(alerts(), 0);
    EXPECT_FALSE(showing(WindowNames::kQuit));
    EXPECT_TRUE(showing(kHome));
    // Every reason has its own text, in both languages, and its event name in words.
    std::ifstream in(fs::path(BRISKO_SOURCE_DIR) / "assets/_Configs/StringLocalizationConfig.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    std::set<std::string> keys;
    for (int k = 0; k <= static_cast<int>(levelc::ErrorKind::Cancelled); ++k) {
        const auto kind = static_cast<levelc::ErrorKind>(k);
        const std::string key = PictureImport::MessageKey(kind);
        keys.insert(key);
        bool found = false;
        for (const auto& row : table["configs"])
            if (row["key"] == key) {
                found = true;
                EXPECT_FALSE(row["cn"].get<std::string>().empty()) << key;
                EXPECT_FALSE(row["en"].get<std::string>().empty()) << key;
            }
        EXPECT_TRUE(found) << key;
        EXPECT_EQ(PictureImport::ErrorName(kind).find('-'), std::string::npos);
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(levelc::ErrorKind::Cancelled) + 1);
}

TEST_F(MyPicturesTest, TheSectionShowsEachPictureWithItsProgressAndKeepsItAcrossRuns) {
    boot();
    drop(write("house.svg", kHouse));
    frames(5);
    const std::string id = mgr().PictureInPlay()->id;
    // Reveal a few groups: one a physics step, as balls do.
    for (int i = 0; i < 6; ++i) {
        auto& groups = mgr().groupObjs;
        for (auto& g : groups)
            if (!g.empty() && !g[0]->enabled()) {
                mgr().ShowShape(&g[0]->gameObject(), {0, 0, 0});
                break;
            }
        frames(2);
    }
    const int percent = mgr().RevealedPercent();
    ASSERT_GT(percent, 0);
    EXPECT_EQ(PlayerPictures::Best(id), percent) << "kept as it grows";
    tap(kGame, "SafeArea/TopBar/Home");
    openSection();
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Count/Text"), "1 / 100");
    EXPECT_EQ(textOf(kMine, tile(0) + "/Name"), "house");
    EXPECT_EQ(textOf(kMine, tile(0) + "/Progress"), std::to_string(percent) + "%");
    EXPECT_FALSE(find(kMine, tile(0) + "/Stars")->activeInHierarchy());
    EXPECT_FALSE(find(kMine, tile(1))->activeSelf());
    EXPECT_FALSE(find(kMine, "Empty")->activeSelf());
    ASSERT_NE(find(kMine, tile(0) + "/Image")->getComponent<engine::Image>()->sprite(), nullptr)
        << "its thumbnail";

    // Won: the stars it earned instead of the share.
    PlayerPictures::Record(id, 100, 2);
    keepData = true;
    boot();
    openSection();
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Count/Text"), "1 / 100");
    EXPECT_TRUE(find(kMine, tile(0) + "/Stars")->activeInHierarchy());
    EXPECT_TRUE(find(kMine, tile(0) + "/Stars/Star1/Full")->activeSelf());
    EXPECT_FALSE(find(kMine, tile(0) + "/Stars/Star2/Full")->activeSelf());
    EXPECT_FALSE(find(kMine, tile(0) + "/Progress")->activeInHierarchy());

    // A tap plays it again.
    tap(kMine, tile(0));
    frames(3);
    EXPECT_TRUE(showing(kGame));
    ASSERT_NE(mgr().PictureInPlay(), nullptr);
    EXPECT_EQ(mgr().PictureInPlay()->id, id);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
}

TEST_F(MyPicturesTest, AWinIsThePicturesAndTheLevelProgressStaysWhereItWas) {
    importFile = write("house.svg", kHouse).string();
    boot("en", "desktop", {}, true);
    ASSERT_TRUE(runUntil([&] { return showing(WindowNames::kWin); }, 4000));
    const std::string id = PlayerPictures::instance().All().at(0)->id;
    EXPECT_EQ(events("autoplay", "levelEnd").at(0)["result"], "won");
    EXPECT_GE(PlayerPictures::Stars(id), 1);
    EXPECT_EQ(PlayerPictures::Best(id), 100);
    EXPECT_EQ(engine::Settings::instance().getInt("Level", 1), 1) << "the level progress";
    EXPECT_FALSE(engine::Settings::instance().hasKey("Stars_1"));
}

TEST_F(MyPicturesTest, DeleteAsksFirstAndTakesTheFileAndItsProgress) {
    boot();
    drop(write("one.svg", kHouse));
    drop(write("two.svg", kHouse));
    const std::string two = mgr().PictureInPlay()->id;
    PlayerPictures::Record(two, 40, -1);
    tap(kGame, "SafeArea/TopBar/Home");
    openSection();
    EXPECT_EQ(textOf(kMine, tile(0) + "/Name"), "two") << "newest first";
    tap(kMine, tile(0) + "/Delete");
    ASSERT_TRUE(section().Asking());
    EXPECT_EQ(textOf(kMine, "Confirm/Panel/Name"), "two.svg");
    // Back (or cancel) keeps it.
    engine::Input::pushKey(SDLK_ESCAPE);
    frames(5);
    EXPECT_FALSE(section().Asking());
    EXPECT_TRUE(showing(kMine));
    EXPECT_EQ(stored().size(), 2u);
    tap(kMine, tile(0) + "/Delete");
    tap(kMine, "Confirm/Panel/DeleteButton");
    EXPECT_EQ(last("deleted")["file"], "two.svg");
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].filename(), "picture-0001.json");
    EXPECT_FALSE(engine::Settings::instance().hasKey("PictureBest_" + two));
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Count/Text"), "1 / 100");
    EXPECT_EQ(textOf(kMine, tile(0) + "/Name"), "one");
    // A new picture never takes a deleted one's name (nor its progress).
    drop(write("three.svg", kHouse));
    EXPECT_EQ(mgr().PictureInPlay()->id, "picture-0003");
}

TEST_F(MyPicturesTest, AHundredIsTheMostAndDeletingOneMakesRoom) {
    boot();
    drop(write("first.svg", kHouse));
    tap(kGame, "SafeArea/TopBar/Home");
    // Ninety-nine more, as copies of the first under names of their own.
    std::string bytes;
    {
        std::ifstream in(dir / "pictures" / "picture-0001.json", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string level = bytes.substr(bytes.find('\n') + 1);
    for (int i = 2; i <= PlayerPictures::kMax; ++i) {
        PlayerPicture p;
        p.name = "copy" + std::to_string(i) + ".svg";
        p.serial = i;
        p.groups = 3;
        p.gate = 50;
        p.pieces = 10;
        char id[32];
        std::snprintf(id, sizeof id, "picture-%04d", i);
        std::ofstream(dir / "pictures" / (std::string(id) + ".json"))
            << PlayerPictures::Header(p) << "\n"
            << level;
    }
    PlayerPictures::instance().Reload();
    drop(write("one too many.svg", kHouse));
    EXPECT_EQ(last("limit")["file"], "one too many.svg");
    EXPECT_EQ(events("picture", "imported").size(), 1u);
    EXPECT_EQ(stored().size(), 100u);
    EXPECT_TRUE(showing(kHome));
    EXPECT_EQ(events("dialog", "alert").size(), 1u) << "the limit is said on screen";
    dismissAlert();

    openSection();
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Count/Text"), "100 / 100");
    EXPECT_TRUE(find(kMine, tile(99))->activeSelf()) << "all of them listed";
    tap(kMine, tile(0) + "/Delete");
    tap(kMine, "Confirm/Panel/DeleteButton");
    EXPECT_EQ(stored().size(), 99u);
    drop(write("one too many.svg", kHouse));
    EXPECT_EQ(events("picture", "imported").size(), 2u);
    EXPECT_EQ(stored().size(), 100u);
}

TEST_F(MyPicturesTest, ADamagedPictureFileCostsOnlyItselfAndIsReported) {
    boot();
    drop(write("good.svg", kHouse));
    drop(write("bad header.svg", kHouse));
    drop(write("bad level.svg", kHouse));
    tap(kGame, "SafeArea/TopBar/Home");
    std::ofstream(dir / "pictures" / "picture-0002.json") << "{\"format\": 1, \"na";
    {
        std::ifstream in(dir / "pictures" / "picture-0003.json");
        std::string header;
        std::getline(in, header);
        in.close();
        std::ofstream(dir / "pictures" / "picture-0003.json") << header << "\n{\"root\": [1, 2";
    }
    keepData = true;
    boot();
    openSection();
    frames(10);
    EXPECT_EQ(section().Listed(), 1u);
    EXPECT_EQ(textOf(kMine, tile(0) + "/Name"), "good");
    EXPECT_EQ(textOf(kMine, "SafeArea/Note"), "Damaged picture files set aside: 2");
    EXPECT_EQ(events("picture", "damaged").size(), 2u);
    EXPECT_TRUE(fs::exists(dir / "pictures" / "picture-0002.json.corrupt"));
    EXPECT_TRUE(fs::exists(dir / "pictures" / "picture-0003.json.corrupt"));
    EXPECT_TRUE(fs::exists(dir / "pictures" / "picture-0001.json"));
    // The good one still plays.
    tap(kMine, tile(0));
    frames(3);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
}

TEST_F(MyPicturesTest, TheSectionIsEmptyAtFirstAndBackLeadsToTheLevels) {
    boot();
    openSection();
    EXPECT_TRUE(find(kMine, "Empty")->activeSelf());
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Count/Text"), "0 / 100");
    EXPECT_EQ(textOf(kMine, "SafeArea/TopBar/Title"), "My pictures");
    engine::Input::pushKey(SDLK_ESCAPE);
    frames(20);
    EXPECT_TRUE(showing(kLevels));
    EXPECT_FALSE(showing(kMine));
}

}  // namespace
