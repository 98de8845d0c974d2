// The game's own binary in hostile surroundings: outputs it cannot write, inputs
// that are no files, damaged levels and tables, and a second game on the same
// data folder. Each ends in a clear message and the right exit status, within
// seconds, and nothing saved is lost or set back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

struct Process {
    pid_t pid = -1;
    fs::path output;
};

// Starts the game with `args` in the folder of `output`, where its stdout and
// stderr go. A `fileLimit` above 0 caps the size of any file it writes, as a full
// disk does.
Process start(const std::vector<std::string>& args, const fs::path& output, long fileLimit = 0) {
    Process run{-1, output};
    std::vector<std::string> all = {BRISKO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    run.pid = ::fork();
    if (run.pid == 0) {
        if (::chdir(output.parent_path().c_str()) != 0) _exit(126);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (fileLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(fileLimit), static_cast<rlim_t>(fileLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    return run;
}

struct Ended {
    int code = -1;  // the exit status, or -1 when killed
    std::string output;
};

// Waits at most `limit` for the run; a run that takes longer is killed and fails.
Ended finish(const Process& run, std::chrono::seconds limit = 60s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(run.pid, SIGKILL);
            ::waitpid(run.pid, &status, 0);
            ADD_FAILURE() << "the game did not end within " << limit.count() << " s";
            break;
        }
        std::this_thread::sleep_for(5ms);
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(run.output)};
}

class GameProcessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        assets =
            fs::temp_directory_path() / ("brisko-process-assets-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::copy(fs::path(BRISKO_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    }
    static void TearDownTestSuite() { fs::remove_all(assets); }
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brisko-process-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run of a few frames on the test's data folder with `args` added.
    Ended game(std::vector<std::string> args, long fileLimit = 0, const fs::path& assetsDir = {}) {
        std::vector<std::string> all = {"--headless",
                                        "--frames",
                                        "30",
                                        "--data-dir",
                                        (dir / "data").string(),
                                        "--assets",
                                        (assetsDir.empty() ? assets : assetsDir).string()};
        all.insert(all.end(), args.begin(), args.end());
        return finish(start(all, dir / "output.txt", fileLimit));
    }
    // A copy of the assets in which `file` reads `text`.
    fs::path damaged(const std::string& file, const std::string& text) {
        const fs::path copy = dir / "assets";
        fs::copy(assets, copy, fs::copy_options::recursive);
        std::ofstream(copy / file, std::ios::binary) << text;
        return copy;
    }

    static inline fs::path assets;
    fs::path dir;
};

// An output that cannot be written, an input that is no file and an option whose
// value is missing: each a message naming it, a failed exit, and soon.
TEST_F(GameProcessTest, FilesThatCannotBeUsedFailTheRunWithTheirReason) {
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::ofstream(dir / "shot.png") << "an older screenshot";
    std::ofstream(dir / "data" / "settings.json")
        << R"({"version": 1, "values": {"Level": {"int": 5}}})";
    const std::string folder = (dir / "folder").string(), fifo = (dir / "fifo").string();
    struct Case {
        std::vector<std::string> args;
        long fileLimit;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"--events", "/dev/full"},
         0,
         1,
         "cannot write the event log /dev/full: No space left on device"},
        {{"--screenshot", "/dev/full"},
         0,
         1,
         "cannot write the screenshot /dev/full: No space left on device"},
        {{"--soak-report", "/dev/full", "--autoplay"},
         0,
         1,
         "cannot write the soak report /dev/full: No space left on device"},
        {{"--screenshot", (dir / "shot.png").string()},
         16 << 10,
         1,
         "cannot write the screenshot " + (dir / "shot.png").string() + ": File too large"},
        {{"--events", (dir / "e.jsonl").string(), "--autoplay", "--frames", "2000"},
         16 << 10,
         1,
         "cannot write the event log " + (dir / "e.jsonl").string() + ": File too large"},
        {{"--events", folder}, 0, 1, "the event log " + folder + " is a folder"},
        {{"--soak-report", folder, "--autoplay"},
         0,
         1,
         "the soak report " + folder + " is a folder"},
        {{"--input", "/dev/zero"}, 0, 1, "the input script /dev/zero is a character device"},
        {{"--input", folder}, 0, 1, "the input script " + folder + " is a folder"},
        {{"--input", fifo}, 0, 1, "the input script " + fifo + " is a FIFO"},
        {{"--events", "--autoplay"}, 0, 2, "--events needs a value, not the option '--autoplay'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Ended e = game(c.args, c.fileLimit);
        EXPECT_EQ(e.code, c.code) << e.output;
        EXPECT_NE(e.output.find(c.message), std::string::npos) << e.output;
    }
    EXPECT_EQ(slurp(dir / "shot.png"), "an older screenshot");
    EXPECT_FALSE(fs::exists(dir / "--autoplay"));
    EXPECT_NE(slurp(dir / "data" / "settings.json").find("\"Level\""), std::string::npos);
}

// A level that cannot be loaded says why, in a quiet run as in a verbose one:
// the file, and the parse position or the limit it passes.
TEST_F(GameProcessTest, ALevelThatCannotLoadSaysWhy) {
    nlohmann::json level = nlohmann::json::parse(slurp(assets / "Levels" / "1.json"));
    nlohmann::json& store = level["root"]["children"][0]["components"][0]["dtArr"];
    ASSERT_TRUE(store.is_array());
    nlohmann::json one = store[0];
    one["Vertices"] = {0, 0, 1, 0, 1, 1, 0, 1};
    store = nlohmann::json::array();
    for (int i = 0; i < 30000; ++i) store.push_back(one);
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"NaN", "Levels/1.json: not valid JSON: parse error at line 1, column 1"},
        {level.dump(),
         "Levels/1.json: object 'Store' field 'SVGTest.dtArr': 30000 shape records, "
         "more than the 3000 a level may have"},
    };
    for (const Case& c : cases) {
        const fs::path copy = damaged("Levels/1.json", c.text);
        for (const char* verbose : {"--frames", "--verbose"}) {
            SCOPED_TRACE(c.message + (verbose[2] == 'v' ? " (verbose)" : ""));
            std::vector<std::string> args = {"--level", "1"};
            if (verbose[2] == 'v') args.push_back(verbose);
            const Ended e = game(args, 0, copy);
            EXPECT_EQ(e.code, 0) << "the game goes home and on: " << e.output;
            EXPECT_NE(e.output.find("level 1 cannot be started: " + (copy / "Levels").string()),
                      std::string::npos)
                << e.output;
            EXPECT_NE(e.output.find(c.message), std::string::npos) << e.output;
        }
        fs::remove_all(copy);
    }
}

// What stops start-up (a damaged table, a first scene without its start-up
// component or with a part that cannot start) is the one error said, naming the
// file, in a quiet run; a verbose run adds no complaint about the managers that
// never came.
TEST_F(GameProcessTest, AFatalStartErrorIsSaidAlone) {
    std::string scene = slurp(assets / "scenes" / "main.json");
    const std::string entry = R"("components": [{"type": "GameEntry"}])";
    ASSERT_NE(scene.find(entry), std::string::npos);
    scene.replace(scene.find(entry), entry.size(), R"("components": [])");
    std::string playfield = slurp(assets / "scenes" / "playfield.json");
    const std::string ball = R"("ball": {"ref": "环境/Templates/Ball"},)";
    ASSERT_NE(playfield.find(ball), std::string::npos);
    playfield.erase(playfield.find(ball), ball.size());
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"scenes/playfield.json", playfield,
         "scenes/main.json: ObjectPoolMgr: the ball template is not set"},
        {"_Configs/DropProConfig.json", R"({"configType":"DropProConfig","configs":[{"Id":)",
         "DropProConfig.json: not valid JSON: "},
        {"scenes/main.json", scene,
         "main.json: the first scene does not start the game (it needs a GameEntry component)"},
        {"scenes/main.json",
         std::string(slurp(assets / "scenes" / "main.json"))
             .replace(slurp(assets / "scenes" / "main.json").find(R"({"type": "GameEntry"})"), 21,
                      R"({"type": ["GameEntry"]})"),
         "main.json: the first scene does not start the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path copy = damaged(c.file, c.text);
        const Ended quiet = game({}, 0, copy);
        EXPECT_EQ(quiet.code, 1);
        EXPECT_EQ(countOf(quiet.output, "\n"), 1u) << quiet.output;
        EXPECT_NE(quiet.output.find(c.message), std::string::npos) << quiet.output;
        EXPECT_EQ(quiet.output.find("json.exception"), std::string::npos) << quiet.output;
        const Ended verbose = game({"--verbose"}, 0, copy);
        EXPECT_EQ(verbose.code, 1);
        EXPECT_EQ(verbose.output.find("mgr not exist"), std::string::npos) << verbose.output;
        fs::remove_all(copy);
    }
}

// Two games on one data folder: the first saves, the second says it does not and
// plays on without saving, and the stored progress never goes back.
TEST_F(GameProcessTest, TwoGamesOnOneDataFolderNeverSetTheProgressBack) {
    const fs::path data = dir / "data", settings = data / "settings.json";
    auto storedLevel = [&]() -> int {
        const std::string text = slurp(settings);
        if (text.empty()) return 0;
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << "a half-written settings file: " << text;
            return 0;
        }
        return j["values"].contains("Level") ? j["values"]["Level"]["int"].get<int>() : 0;
    };
    auto args = [&](const char* seed, const char* events) {
        return std::vector<std::string>{
            "--headless", "--autoplay",    "--seed",     seed,
            "--frames",   "20000",         "--data-dir", data.string(),
            "--assets",   assets.string(), "--events",   (dir / events).string()};
    };
    const Process first = start(args("1", "first.jsonl"), dir / "first.txt");
    for (int i = 0; i < 6000 && storedLevel() < 2; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_GE(storedLevel(), 2) << "the first game saves its progress";
    const Process second = start(args("2", "second.jsonl"), dir / "second.txt");
    int highest = 0, back = 0, reads = 0;
    for (int status = 0; ::waitpid(first.pid, &status, WNOHANG) == 0; ++reads) {
        const int level = storedLevel();
        if (level < highest) ++back;
        highest = std::max(highest, level);
        std::this_thread::sleep_for(1ms);
    }
    const Ended a = finish({-1, first.output}), b = finish(second);
    EXPECT_EQ(back, 0) << "the stored level went back " << back << " times in " << reads
                       << " reads";
    EXPECT_GE(storedLevel(), highest);
    EXPECT_EQ(b.code, 0) << b.output;
    EXPECT_NE(b.output.find("another game is running on the data folder " + data.string()),
              std::string::npos)
        << b.output;
    const std::string secondEvents = slurp(dir / "second.jsonl");
    EXPECT_NE(secondEvents.find(R"("kind":"notice","name":"notSaving")"), std::string::npos);
    EXPECT_GE(countOf(secondEvents, R"("name":"levelEnd")"), 2u) << "the second game plays on";
    EXPECT_EQ(a.output.find("cannot replace"), std::string::npos) << a.output;
}

}  // namespace
