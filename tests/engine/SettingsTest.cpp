// The stored settings: values survive a reopen, a crash between writing the
// temporary file and replacing keeps the old file valid, and a corrupt file is
// set aside instead of crashing or being silently overwritten.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;
using engine::Settings;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brisko-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        previous = engine::EngineLog::setSink([this](engine::LogKind k, std::string_view t) {
            if (k == engine::LogKind::Error) errors.emplace_back(t);
        });
    }
    void TearDown() override {
        engine::EngineLog::setSink(previous);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::vector<std::string> errors;
    engine::EngineLog::Sink previous;
};

TEST_F(SettingsTest, ValuesOfEachKindSurviveAReopen) {
    Settings s;
    s.open(dir);
    s.setInt("Level", 12);
    s.setFloat("Music", 0.5f);
    s.setString("名字", "小明");
    ASSERT_TRUE(s.flush());

    Settings again;
    again.open(dir);
    EXPECT_EQ(again.getInt("Level"), 12);
    EXPECT_FLOAT_EQ(again.getFloat("Music"), 0.5f);
    EXPECT_EQ(again.getString("名字"), "小明");
    EXPECT_FALSE(again.hasKey("Coin"));
    again.deleteKey("Level");
    EXPECT_FALSE(again.hasKey("Level"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, CrashBetweenWriteAndReplaceKeepsTheOldFile) {
    Settings s;
    s.open(dir);
    s.setInt("Level", 3);
    ASSERT_TRUE(s.flush());
    s.setInt("Level", 4);
    ASSERT_TRUE(s.writeTemporary());
    // The process dies here: the temporary file is written, the rename never happens.
    // Truncate the temporary file as a crash mid-write would.
    std::ofstream(s.temporaryFile(), std::ios::trunc) << "{\"version\":1,\"val";

    Settings after;
    after.open(dir);
    EXPECT_EQ(after.getInt("Level"), 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, UnreadableFileIsSetAsideAndTheGameStartsEmpty) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"values\": {\"Level\": {\"int\": 3}";
    Settings s;
    s.open(dir);
    EXPECT_FALSE(s.hasKey("Level"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings.json"), std::string::npos);
    EXPECT_NE(errors[0].find("moved aside"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"))
        << "the damaged data is kept for inspection";

    // A second corrupt file does not overwrite the first one set aside.
    std::ofstream(dir / "settings.json") << "garbage";
    Settings again;
    again.open(dir);
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt.1"));
}

// One damaged entry costs only itself: every good entry loads, the original is
// kept beside the store, and the next flush writes the store without it.
TEST_F(SettingsTest, DamagedEntriesAreDroppedAloneAndTheRestLoads) {
    fs::create_directories(dir);
    const std::string original = R"({"version": 1, "values": {
        "Level": {"int": 7}, "Music": {"float": 0.001}, "名字": {"string": "小明"},
        "Coin": {"float": 1e39}, "Fps": {"int": 3000000000}, "Time": {"int": "three"},
        "Vib": {"float": null}, "Odd": {"int": 1, "float": 2}, "Kind": {"double": 1}}})";
    std::ofstream(dir / "settings.json") << original;
    Settings s;
    s.open(dir);
    EXPECT_EQ(s.getInt("Level"), 7);
    EXPECT_FLOAT_EQ(s.getFloat("Music"), 0.001f);
    EXPECT_EQ(s.getString("名字"), "小明");
    for (const char* key : {"Coin", "Fps", "Time", "Vib", "Odd", "Kind"})
        EXPECT_FALSE(s.hasKey(key)) << key;
    ASSERT_EQ(errors.size(), 1u) << "one line for the whole file";
    EXPECT_NE(errors[0].find("6 damaged entries"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Coin'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the other 3 entries are kept"), std::string::npos) << errors[0];
    std::ifstream kept(dir / "settings.json.corrupt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), original);

    ASSERT_TRUE(s.flush());
    Settings again;
    again.open(dir);
    EXPECT_EQ(again.getInt("Level"), 7);
    EXPECT_EQ(errors.size(), 1u) << "the rewritten store is clean";
    EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt.1"));
}

// Found by fuzzing: a value nested 5,000 deep overflowed the stack while the file
// was parsed. Such a file is unreadable: set aside, and the game starts empty.
TEST_F(SettingsTest, AbsurdlyDeepNestingIsUnreadableNotACrash) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json")
        << R"({"version": )" << std::string(5000, '[') << std::string(5000, ']')
        << R"(, "values": {"Level": {"int": 3}}})";
    Settings s;
    s.open(dir);
    EXPECT_FALSE(s.hasKey("Level"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nest more than 1000 levels deep"), std::string::npos) << errors[0];
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
}

TEST_F(SettingsTest, NonFiniteFloatsAreRefusedAndNeverWritten) {
    Settings s;
    s.open(dir);
    ASSERT_TRUE(s.setFloat("Coin", 2.5f));
    for (float bad :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(s.setFloat("Coin", bad));
    EXPECT_FLOAT_EQ(s.getFloat("Coin"), 2.5f);
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_TRUE(s.flush());
    std::ifstream in(s.file());
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
}

// A store that cannot be written warns once, keeps its values in memory, leaves
// the old file whole, and says once more when writing works again.
TEST_F(SettingsTest, WriteFailuresWarnOnceAndRecover) {
    std::vector<std::string> lines;
    engine::EngineLog::setSink([&](engine::LogKind k, std::string_view t) {
        lines.push_back((k == engine::LogKind::Warning ? "W "
                         : k == engine::LogKind::Error ? "E "
                                                       : "I ") +
                        std::string(t));
    });
    Settings s;
    s.open(dir);
    s.setRetryDelay(std::chrono::milliseconds(0));
    s.setInt("Level", 3);
    ASSERT_TRUE(s.flush());
    s.injectWriteFault(ENOSPC);
    s.setInt("Level", 4);
    for (int frame = 0; frame < 50; ++frame) EXPECT_FALSE(s.flushIfDue());
    EXPECT_TRUE(s.failing());
    EXPECT_EQ(s.getInt("Level"), 4) << "the game goes on with the value in memory";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("W settings: cannot write", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(s.temporaryFile())) << "no half-written file is left";
    {
        Settings disk;
        disk.open(dir);
        EXPECT_EQ(disk.getInt("Level"), 3) << "the old file is intact";
    }
    s.injectWriteFault(0);
    EXPECT_TRUE(s.flushIfDue());
    EXPECT_FALSE(s.failing());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("I settings: saving works again", 0), 0u) << lines[1];
    s.setInt("Level", 5);
    EXPECT_TRUE(s.flushIfDue());
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(SettingsTest, ADataPathThatIsAFileWarnsOnceAndTheGameGoesOn) {
    std::vector<std::string> warnings;
    engine::EngineLog::setSink([&](engine::LogKind k, std::string_view t) {
        if (k != engine::LogKind::Ordinary) warnings.emplace_back(t);
    });
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "not a folder";
    Settings s;
    s.open(dir / "file");
    s.setRetryDelay(std::chrono::milliseconds(0));
    s.setInt("Level", 2);
    for (int frame = 0; frame < 20; ++frame) EXPECT_FALSE(s.flushIfDue());
    EXPECT_EQ(s.getInt("Level"), 2);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot be used"), std::string::npos) << warnings[0];
    std::ifstream in(dir / "file");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
}

// The frame loop flushes every frame; after a failure it waits before the next try.
TEST_F(SettingsTest, FailedWritesAreRetriedAfterADelay) {
    engine::EngineLog::setSink([](engine::LogKind, std::string_view) {});
    Settings s;
    s.open(dir);
    s.setRetryDelay(std::chrono::hours(1));
    s.injectWriteFault(EROFS);
    s.setInt("Level", 2);
    EXPECT_FALSE(s.flushIfDue());
    s.injectWriteFault(0);
    EXPECT_FALSE(s.flushIfDue()) << "no new try before the delay";
    EXPECT_TRUE(s.flush()) << "an explicit flush always tries";
}

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// An entry read as another kind than the one stored is as damaged as one that
// cannot be read at all: it is reported, the original is kept aside, and the
// default is used, rather than silently read as the default and overwritten.
TEST_F(SettingsTest, AnEntryReadAsAnotherKindIsADamagedEntry) {
    struct Case {
        const char* stored;
        std::function<bool(Settings&)> readsDefault;
        const char* message;
    };
    const Case cases[] = {
        {R"("Level": {"float": 20.5})", [](Settings& s) { return s.getInt("Level", 1) == 1; },
         "'Level' holds a float where an int is read"},
        {R"("Level": {"string": "20"})", [](Settings& s) { return s.getInt("Level", 1) == 1; },
         "'Level' holds a string where an int is read"},
        {R"("Coin": {"int": 3})", [](Settings& s) { return s.getFloat("Coin", 0) == 0; },
         "'Coin' holds an int where a float is read"},
        {R"("Name": {"float": 1})", [](Settings& s) { return s.getString("Name", "x") == "x"; },
         "'Name' holds a float where a string is read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::remove_all(dir);
        fs::create_directories(dir);
        errors.clear();
        const std::string original =
            std::string(R"({"version": 1, "values": {"Vib": {"float": 1}, )") + c.stored + "}}";
        std::ofstream(dir / "settings.json") << original;
        Settings s;
        s.open(dir);
        EXPECT_TRUE(errors.empty()) << "the entry is sound until it is read as another kind";
        EXPECT_TRUE(c.readsDefault(s));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("settings.json.corrupt"), std::string::npos) << errors[0];
        EXPECT_EQ(slurp(dir / "settings.json.corrupt"), original) << "what was stored is kept";
        EXPECT_TRUE(c.readsDefault(s));
        EXPECT_EQ(errors.size(), 1u) << "said once";
        ASSERT_TRUE(s.flush());
        Settings again;
        again.open(dir);
        EXPECT_EQ(again.getFloat("Vib"), 1.0f) << "the other entries stay";
        EXPECT_EQ(errors.size(), 1u) << "the rewritten store is clean";
    }
}

// A settings path that is a FIFO, a device, a folder or a dangling link is not
// read (a FIFO would block, a device never ends) and not replaced either: the
// game says it goes on without saving, and does so.
TEST_F(SettingsTest, ASettingsPathThatIsNoFileIsNeitherReadNorReplaced) {
    std::vector<std::string> warnings;
    engine::EngineLog::setSink([&](engine::LogKind k, std::string_view t) {
        if (k == engine::LogKind::Warning) warnings.emplace_back(t);
    });
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* kind;
        fs::file_type stays;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO",
         fs::file_type::fifo},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "a link to /dev/zero, a character device", fs::file_type::symlink},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder",
         fs::file_type::directory},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); },
         "a link to nowhere, which does not exist", fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        warnings.clear();
        c.make(dir / "settings.json");
        Settings s;
        s.open(dir);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.kind), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("without saving"), std::string::npos) << warnings[0];
        s.setInt("Level", 9);
        EXPECT_FALSE(s.flush());
        EXPECT_EQ(s.getInt("Level"), 9) << "the game plays on with its values";
        EXPECT_EQ(fs::symlink_status(dir / "settings.json").type(), c.stays);
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt"));
    }
}

// A link planted where the store writes its temporary file is never followed:
// each write makes a file of its own, exclusively, and leaves the link alone.
TEST_F(SettingsTest, TemporaryFilesNeverFollowAPlantedLink) {
    fs::create_directories(dir);
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, dir / "settings.json.tmp");
    Settings s;
    s.open(dir);
    s.setInt("Level", 4);
    ASSERT_TRUE(s.flush());
    const fs::path first = s.temporaryFile();
    s.setInt("Level", 5);
    ASSERT_TRUE(s.flush());
    EXPECT_NE(s.temporaryFile(), first) << "a new name for each write";
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json.tmp"));
    Settings again;
    again.open(dir);
    EXPECT_EQ(again.getInt("Level"), 5);
    EXPECT_TRUE(errors.empty());
}

// A temporary file left by a game that died between writing and replacing goes
// when the folder is next opened by the game that saves there.
TEST_F(SettingsTest, ATemporaryFileLeftByACrashIsRemoved) {
    Settings s;
    s.open(dir);
    s.setInt("Level", 3);
    ASSERT_TRUE(s.writeTemporary());
    const fs::path left = s.temporaryFile();
    ASSERT_TRUE(fs::exists(left));
    s.open(dir);
    EXPECT_FALSE(fs::exists(left));
}

// Two processes on one data folder: the second reads the saved values but never
// writes, and the lock goes with the first process however it ends.
TEST_F(SettingsTest, ASecondProcessOnTheFolderSavesNothingUntilTheFirstIsGone) {
    {
        Settings first;
        first.open(dir);
        first.setInt("Level", 7);
        ASSERT_TRUE(first.flush());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        Settings s;
        s.open(dir);
        char c = s.sharedWithAnotherGame() ? 'n' : 'y';
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    // The holder goes however this test ends.
    struct Reaper {
        pid_t pid;
        void reap() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        ~Reaper() { reap(); }
    } reaper{holder};
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y') << "the first process holds the folder";
    std::vector<std::string> warnings;
    engine::EngineLog::setSink([&](engine::LogKind k, std::string_view t) {
        if (k == engine::LogKind::Warning) warnings.emplace_back(t);
    });
    {
        Settings second;
        second.open(dir);
        EXPECT_TRUE(second.sharedWithAnotherGame());
        EXPECT_EQ(second.getInt("Level"), 7) << "it reads what is saved";
        second.setInt("Level", 2);
        EXPECT_FALSE(second.flush());
        EXPECT_FALSE(second.flushIfDue());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("another game is running on the data folder"), std::string::npos)
            << warnings[0];
    }
    reaper.reap();
    ::close(ready[0]);
    ::close(ready[1]);
    Settings after;
    after.open(dir);
    EXPECT_FALSE(after.sharedWithAnotherGame()) << "a killed holder frees the folder";
    EXPECT_EQ(after.getInt("Level"), 7) << "the second process wrote nothing";
    after.setInt("Level", 8);
    EXPECT_TRUE(after.flush());
}

// Something other than the game's lock file in its place: whether another game
// saves here cannot be told, so this one reads but does not save.
TEST_F(SettingsTest, ALockThatIsNoFileMeansNoSaving) {
    const std::function<void(const fs::path&)> makes[] = {
        [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
        [](const fs::path& p) { fs::create_directory(p); },
        [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
    };
    for (const auto& make : makes) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json")
            << R"({"version": 1, "values": {"Level": {"int": 4}}})";
        make(dir / ".lock");
        Settings s;
        s.open(dir);
        EXPECT_EQ(s.getInt("Level"), 4);
        EXPECT_NE(s.notSaving().find(".lock is "), std::string::npos) << s.notSaving();
        s.setInt("Level", 5);
        EXPECT_FALSE(s.flush());
        Settings again;
        again.open(dir);
        EXPECT_EQ(again.getInt("Level"), 4);
    }
}

// A damaged copy is kept under a name nothing has, never through a link planted
// there; when it cannot be kept at all, the damaged file is not overwritten.
TEST_F(SettingsTest, ADamagedFileIsKeptOrLeftAsItIs) {
    fs::create_directories(dir);
    const std::string damaged =
        R"({"version": 1, "values": {"Level": {"int": 4}, "Coin": {"int": "x"}, "Pad": {"string": ")" +
        std::string(8000, 'p') + R"("}}})";
    std::ofstream(dir / "settings.json") << damaged;
    fs::create_symlink(dir / "victim", dir / "settings.json.corrupt");
    {
        Settings s;
        s.open(dir);
        EXPECT_EQ(slurp(dir / "settings.json.corrupt.1"), damaged);
        EXPECT_FALSE(fs::exists(dir / "victim")) << "the planted link is not followed";
    }
    std::ofstream(dir / "settings.json") << damaged;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A disk too full for the copy.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        engine::EngineLog::setSink([](engine::LogKind, std::string_view) {});
        Settings s;
        s.open(dir);
        s.setInt("Level", 9);
        _exit(!s.flush() && !s.notSaving().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it goes on without saving";
    EXPECT_EQ(slurp(dir / "settings.json"), damaged) << "nothing of it is lost";
    EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt.2"));
}

// The file's layout: "version" first, then the entries by key, two spaces a level.
TEST_F(SettingsTest, TheFileKeepsItsLayout) {
    Settings s;
    s.open(dir);
    for (int i = 0; i < 2000; ++i) {
        std::string key = "k";
        key += std::to_string(i);
        s.setInt(key, i);
    }
    s.setString("Name", "x");
    ASSERT_TRUE(s.flush());
    Settings again;
    again.open(dir);
    EXPECT_EQ(again.getInt("k1999"), 1999);
    const std::string text = slurp(dir / "settings.json");
    EXPECT_EQ(
        text.rfind("{\n  \"version\": 1,\n  \"values\": {\n    \"Name\": {\n      \"string\": "
                   "\"x\"\n    },\n    \"k0\": {\n      \"int\": 0\n    },",
                   0),
        0u)
        << text.substr(0, 200);
    EXPECT_EQ(text.substr(text.size() - 8), "}\n  }\n}\n");
}
