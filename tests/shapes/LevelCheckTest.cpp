// The level limits, checked on a level's parsed JSON before anything is built:
// every shipped level passes, and a level past a limit is refused naming the
// object and the field; a level file that cannot be read says why, with the
// parse position of bad JSON.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Reflection.h"
#include "shapes/LevelCheck.h"
#include "shapes/LevelLimits.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

const fs::path kLevels = fs::path(BRISKO_SOURCE_DIR) / "assets" / "Levels";

Json readLevel(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in);
}

// The record store of a level: its shape records.
Json& records(Json& level) {
    for (auto& child : level["root"]["children"])
        for (auto& c : child["components"])
            if (c["type"] == "SVGTest") return c["dtArr"];
    throw std::runtime_error("no record store");
}

TEST(LevelCheckTest, EveryShippedLevelIsWithinTheLimits) {
    int levels = 0;
    for (auto& entry : fs::directory_iterator(kLevels)) {
        if (entry.path().extension() != ".json") continue;
        ++levels;
        EXPECT_EQ(LevelCheck::budgetError(readLevel(entry.path())), "") << entry.path();
        EXPECT_EQ(LevelCheck::fileError(entry.path()), "") << entry.path();
    }
    EXPECT_EQ(levels, 113);
}

TEST(LevelCheckTest, ALevelPastALimitIsRefusedWhereItPassesIt) {
    const Json levelOne = readLevel(kLevels / "1.json");
    const Json record = records(const_cast<Json&>(levelOne))[0];
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"too many records",
         [&](Json& l) {
             Json one = record;
             one["Vertices"] = Json::array({0, 0, 1, 0, 1, 1, 0, 1});
             records(l) = Json::array();
             for (int i = 0; i <= LevelLimits::kMaxRecords; ++i) records(l).push_back(one);
         },
         "object 'Store' field 'SVGTest.dtArr': 3001 shape records, more than the 3000"},
        {"too many vertices",
         [](Json& l) {
             records(l)[1]["Vertices"] = Json::array();
             for (int i = 0; i < 30000; ++i) records(l)[1]["Vertices"].push_back(1.5);
         },
         "object 'Store' field 'SVGTest.dtArr[1].Vertices': the records' outlines pass 12000 "
         "vertices"},
        {"vertices as pairs",
         [](Json& l) {
             records(l)[0]["Vertices"] = Json::array();
             for (int i = 0; i < 12001; ++i) records(l)[0]["Vertices"].push_back({1, 2});
         },
         "field 'SVGTest.dtArr[0].Vertices': the records' outlines pass 12000"},
        {"too many pieces",
         [](Json& l) {
             // Within the vertex budget, past the piece budget: few records of many points.
             records(l) = Json::array();
             Json big = Json::object({{"name", "big"}, {"Vertices", Json::array()}});
             for (int i = 0; i < 2 * 2000; ++i) big["Vertices"].push_back(i % 7);
             for (int r = 0; r < 2; ++r) records(l).push_back(big);
         },
         "field 'SVGTest.dtArr[1].Vertices': the records make more than 3000 pieces"},
        {"a long record name",
         [](Json& l) { records(l)[2]["name"] = std::string(LevelLimits::kMaxNameBytes + 1, 'x'); },
         "field 'SVGTest.dtArr[2].name': a name of 257 bytes, more than the 256"},
        {"another template taken in",
         [](Json& l) {
             l["root"]["children"].push_back({{"template", "scenes/main"}});
         },
         "object '?' field 'template': a level includes no other template"},
        {"a long level name", [](Json& l) { l["root"]["name"] = std::string(10'000'000, 'x'); },
         "object '(a name of 10000000 bytes)' field 'name': a name of 10000000 bytes, more than "
         "the 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json level = levelOne;
        c.damage(level);
        const std::string why = LevelCheck::budgetError(level);
        EXPECT_NE(why.find(c.message), std::string::npos) << why.substr(0, 300);
        EXPECT_LT(why.size(), 400u) << "a message never quotes what it refuses";
    }
    EXPECT_EQ(LevelCheck::budgetError(levelOne), "");
}

TEST(LevelCheckTest, ALevelFileThatCannotBeReadSaysWhy) {
    const fs::path dir =
        fs::temp_directory_path() / ("brisko-level-check-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(kLevels / "1.json");
    const std::string levelOne{std::istreambuf_iterator<char>(in), {}};
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;
    };
    auto text = [](std::string t) {
        return [t](const fs::path& f) { std::ofstream(f, std::ios::binary) << t; };
    };
    const Case cases[] = {
        {"NaN", text("NaN"), "not valid JSON: parse error at line 1, column 1"},
        {"empty", text(""), "not valid JSON: parse error at line 1, column 1"},
        {"truncated", text(levelOne.substr(0, 5000)),
         "not valid JSON: parse error at line 1, column 5001"},
        {"invalid UTF-8", text("{\"root\": {\"name\": \"\xff\"}}"),
         "not valid JSON: parse error at line 1, column 20"},
        {"array", text("[]"), "a template needs a \"root\" object"},
        {"null", text("null"), "a template needs a \"root\" object"},
        {"too big", text(std::string(LevelLimits::kMaxFileBytes + 1, ' ')),
         "is 8 MB, more than the 8 MB it may have"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); },
         "is a folder, not a file that can be read"},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         "is a FIFO, not a file that can be read"},
        {"missing", [](const fs::path&) {}, "cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".json");
        c.make(file);
        const std::string why = LevelCheck::fileError(file);
        EXPECT_EQ(why.rfind(file.string(), 0), 0u) << "names the file first: " << why;
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
    }
    fs::remove_all(dir);
}

}  // namespace
