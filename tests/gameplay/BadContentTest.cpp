// Damaged levels, tables and stored values never stop the game: a level that
// cannot be played is refused with an error naming the file, the object and the
// field, and the home screen comes back with a message; unusual values that can
// be played are mended with a warning.

#include <fstream>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "gameplay/GameplayFixture.h"
#include "services/SaverMgr.h"
#include "shapes/MySvgImporter.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A copy of the shipped assets, made once, that the tests may damage.
class BadContentTest : public GameplayTest {
  protected:
    static void SetUpTestSuite() {
        copy = fs::temp_directory_path() / ("brisko-bad-assets-" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(fs::path(BRISKO_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
        std::ifstream in(copy / "Levels" / "1.json");
        levelOne = json::parse(in);
    }
    static void TearDownTestSuite() { fs::remove_all(copy); }

    void SetUp() override {
        assets = copy;
        writeLevel(levelOne);
        previous = engine::EngineLog::setSink([this](engine::LogKind k, std::string_view t) {
            log.emplace_back((k == engine::LogKind::Error     ? "E "
                              : k == engine::LogKind::Warning ? "W "
                                                              : "I ") +
                             std::string(t));
        });
        boot();
    }
    // Boots again on the current files.
    void reboot() {
        app.reset();
        EventCenter::Clear();
        log.clear();
        boot();
    }
    void TearDown() override {
        GameplayTest::TearDown();
        engine::EngineLog::setSink(previous);
        writeLevel(levelOne);
    }
    static void writeLevel(const json& level) {
        std::ofstream(copy / "Levels" / "1.json") << level.dump();
    }
    static json& store(json& level) {
        for (auto& child : level["root"]["children"])
            for (auto& c : child["components"])
                if (c["type"] == "SVGTest") return c["dtArr"];
        throw std::runtime_error("no record store");
    }
    bool logged(const std::string& prefix, const std::string& part) const {
        for (auto& l : log)
            if (l.rfind(prefix, 0) == 0 && l.find(part) != std::string::npos) return true;
        return false;
    }
    // Starts level 1 the way a level-select button does and lets the refusal play out.
    void startRefused(const std::string& why) {
        mgr().StartGame(1);
        if (auto* ui = Game::GetMgr<Vorn::UIMgr>()) {
            ui->Close("主界面", false);
            ui->CreateMain("qzt-游戏中");
        }
        frames(20);
        auto errors = events("level", "error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0]["error"].get<std::string>().find(why), std::string::npos)
            << errors[0]["error"];
        EXPECT_TRUE(logged("E level 1 cannot be started: ", why));
        EXPECT_EQ(mgr().CurrentState(), GameState::HomePage);
        EXPECT_EQ(mgr().allNodes.size(), 0u) << "nothing of the level is left";
        EXPECT_EQ(events("dialog", "alert").size(), 1u);
        auto windows = events("window");
        ASSERT_FALSE(windows.empty());
        bool homeAfterGame = false;
        for (auto& w : windows) {
            if (w["name"] == "qzt-游戏中" && w["notification"] == "closed") homeAfterGame = true;
            if (homeAfterGame && w["name"] == "主界面" && w["notification"] == "showed")
                return;  // the home window is back after the in-game window closed
        }
        std::string seen;
        for (auto& w : windows) seen += w.dump() + "\n";
        ADD_FAILURE() << "the home window did not come back:\n" << seen;
    }

    static inline fs::path copy;
    static inline json levelOne;
    std::vector<std::string> log;
    engine::EngineLog::Sink previous;
};

struct LevelCase {
    const char* name;
    std::function<void(json&)> damage;
    const char* message;
};

TEST_F(BadContentTest, DamagedLevelsAreRefusedWithTheirFault) {
    const LevelCase cases[] = {
        {"centre beyond the float range",
         [](json& l) {
             store(l)[0]["centerOffset"] = {1e39, 0};
         },
         "1.json: object 'Store' field 'SVGTest.dtArr[0].centerOffset': number 1e+39 is out of "
         "range"},
        {"vertex beyond the float range", [](json& l) { store(l)[1]["Vertices"][10] = -1e39; },
         "field 'SVGTest.dtArr[1].Vertices': number -1e+39 is out of range"},
        {"empty picture", [](json& l) { store(l) = json::array(); }, "the picture has no pieces"},
        {"a piece outside the walls", [](json& l) { store(l)[1]["Vertices"][10] = 900; },
         "record 'path0.1': point 5 of record 1 reaches"},
        {"a picture shown below the launcher",
         [](json& l) {
             for (auto& c : l["root"]["components"])
                 if (c["type"] == "MySvgImporter") c["ObjectPositions"] = {{0, -3, 0}};
         },
         "outside the playfield x -3.2..3.2, y -4..4.8"},
        {"no importer", [](json& l) { l["root"]["components"] = json::array(); },
         "has no MySvgImporter on its root"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        json level = levelOne;
        c.damage(level);
        writeLevel(level);
        reboot();
        startRefused(c.message);
    }
    std::ofstream(copy / "Levels" / "1.json") << "{\"root\": {\"name\": ";
    reboot();
    startRefused("1.json: not valid JSON: parse error at line 1, column 19");
}

// A table lookup that fails while a level starts is caught there: the level is
// refused, the frame loop goes on.
TEST_F(BadContentTest, ALevelWhoseTableIsGoneReturnsHome) {
    Game::GetMgr<Vorn::ConfigMgr>()->allConfig.erase("BeatLevelConfig");
    startRefused("ConfigComponent not found key: Brisko.Common.BeatLevelConfig");
    frames(5);
}

// More groups than pieces would win at the first touch; the count is clamped.
TEST_F(BadContentTest, AGroupCountAboveThePiecesIsClamped) {
    table("BeatLevelConfig",
          R"([{"Id": 1, "levelname": 1, "level": 1, "group": 100000, "pro": 90}])");
    play(1);
    const size_t pieces = mgr().allNodes.size();
    EXPECT_EQ(mgr().GroupCount(), static_cast<int32_t>(pieces));
    EXPECT_TRUE(logged("W level 1: BeatLevelConfig 1 asks for 100000 groups but Levels/1 has " +
                           std::to_string(pieces) + " pieces",
                       ""));
    mgr().ShowShape(&mgr().allNodes[0]->gameObject(), {});
    frames(2);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing) << "one touch shows one piece, no win";
}

// A stored level outside 1..113 starts level 1 instead of a level that cannot load.
TEST_F(BadContentTest, AStoredLevelBelowOneStartsLevelOne) {
    app.reset();
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"version": 1, "values": {"Level": {"int": -5}}})";
    EventCenter::Clear();
    keepData = true;
    boot();
    EXPECT_EQ(mgr().PlayerManager()->Level(), -5) << "stored values are read as they are";
    EventCenter::Broadcast(MessageType::GameStart);
    frames(2);
    EXPECT_EQ(mgr().CurrentState(), GameState::Playing);
    EXPECT_EQ(mgr().CurrentLevel(), 1);
    EXPECT_EQ(mgr().PlayerManager()->Level(), 1);
    EXPECT_EQ(Game::GetMgr<Vorn::SaverMgr>()->LoadInt("Level", 0), 1);
    EXPECT_TRUE(events("level", "error").empty());
}

}  // namespace
