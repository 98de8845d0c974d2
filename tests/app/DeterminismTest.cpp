// The game's own binary, run headless several times with the same options: the
// event logs agree byte for byte whatever the machine's time zone and the
// moment the run starts. The runs win levels and press continue across what
// would be a clock minute, so the win screen's interstitial pacing takes part.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Variant {
    std::string name;
    std::string tz;
    std::string fakeStart;  // a start time for faketime, or empty for the real clock
};

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((fs::path(d) / program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class DeterminismTest : public ::testing::Test {
  protected:
    DeterminismTest() {
        root = fs::temp_directory_path() / ("brisko-determinism-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    ~DeterminismTest() override { fs::remove_all(root); }

    // Starts one run of the game; its process id.
    pid_t launch(const Variant& v) {
        const fs::path dir = root / v.name;
        fs::create_directories(dir);
        std::vector<std::string> args;
        if (!v.fakeStart.empty()) args = {"faketime", v.fakeStart};
        for (const char* a :
             {BRISKO_BINARY, "--headless", "--platform", "phone-sim", "--ad-outcome", "close",
              "--autoplay", "--seed", "5", "--frames", "2400", "--lang", "en"})
            args.emplace_back(a);
        args.insert(args.end(),
                    {"--assets", std::string(BRISKO_SOURCE_DIR) + "/assets", "--data-dir",
                     dir.string(), "--events", (dir / "events.jsonl").string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> env;
        std::string asan = "ASAN_OPTIONS=";
        for (char** e = environ; *e; ++e) {
            const std::string var(*e);
            if (var.rfind("ASAN_OPTIONS=", 0) == 0)
                asan = var + ":";
            else if (var.rfind("TZ=", 0) != 0)
                env.push_back(var);
        }
        env.push_back("TZ=" + v.tz);
        // faketime preloads itself ahead of a sanitizer build's runtime; that is fine here.
        env.push_back(asan + "verify_asan_link_order=0");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (dir / "output.txt").string();
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
        return rc == 0 ? pid : -1;
    }

    fs::path root;
};

TEST_F(DeterminismTest, TheSameOptionsGiveTheSameEventLogInAnyZoneAtAnyStartTime) {
    std::vector<Variant> variants = {
        {"utc", "UTC", ""},
        {"kolkata", "Asia/Kolkata", ""},  // half an hour off: another minute of the hour
        {"st-johns", "America/St_Johns", ""},
    };
    // Runs that start two seconds before a minute (and a year, and a date line) ends.
    if (onPath("faketime")) {
        variants.push_back({"new-year", "Pacific/Chatham", "2030-12-31 23:59:58"});
        variants.push_back({"late-minute", "UTC", "2024-03-01 10:20:58"});
    } else {
        ADD_FAILURE() << "faketime is not installed (scripts/setup.sh installs it): the start "
                         "time is not varied";
    }
    std::vector<pid_t> running;
    for (const Variant& v : variants) running.push_back(launch(v));
    for (size_t i = 0; i < running.size(); ++i) {
        int status = 0;
        ASSERT_GT(running[i], 0);
        ASSERT_EQ(::waitpid(running[i], &status, 0), running[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << variants[i].name << ":\n"
            << slurp(root / variants[i].name / "output.txt");
    }

    const std::string reference = slurp(root / variants[0].name / "events.jsonl");
    ASSERT_GE(countOf(reference, R"("name":"ContinueGame","call")"), 3u)
        << "the run presses continue on the win screen several times";
    EXPECT_GE(countOf(reference, R"("name":"ShowInterstitialAd")"), 1u);
    for (size_t i = 1; i < variants.size(); ++i)
        EXPECT_TRUE(slurp(root / variants[i].name / "events.jsonl") == reference)
            << variants[i].name << " differs from " << variants[0].name;
}

}  // namespace
