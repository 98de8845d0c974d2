// The files the game writes for its user: a whole file replaces the old one only
// once it is complete, a log is in place and readable from its first line, a
// planted link is never written through, and a write that fails (a full disk) is
// said with the file and the cause and kept for the exit status.

#include "engine/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::OutputFile;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brisko-output-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        OutputFile::clearFailures();
        previous = engine::EngineLog::setSink([this](engine::LogKind k, std::string_view t) {
            if (k == engine::LogKind::Error) errors.emplace_back(t);
        });
    }
    void TearDown() override {
        engine::EngineLog::setSink(previous);
        OutputFile::clearFailures();
        fs::remove_all(dir);
    }
    // The names in the folder besides `except`.
    std::vector<std::string> others(const std::string& except) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != except) out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir;
    std::vector<std::string> errors;
    engine::EngineLog::Sink previous;
};

TEST_F(OutputFileTest, AWholeFileReplacesTheOldOneOnlyWhenComplete) {
    const fs::path shot = dir / "shot.png";
    std::ofstream(shot) << "old";
    OutputFile out;
    ASSERT_TRUE(out.open(shot, "the screenshot", OutputFile::Kind::Whole));
    ASSERT_TRUE(out.write("new "));
    ASSERT_TRUE(out.write("picture"));
    EXPECT_EQ(slurp(shot), "old") << "until it is complete";
    ASSERT_TRUE(out.close());
    EXPECT_EQ(slurp(shot), "new picture");
    EXPECT_TRUE(others("shot.png").empty()) << "no temporary file is left";
    EXPECT_TRUE(errors.empty());
}

TEST_F(OutputFileTest, ALogIsInPlaceFromItsFirstLine) {
    const fs::path log = dir / "events.jsonl";
    std::ofstream(log) << "an older run\n";
    OutputFile out;
    ASSERT_TRUE(out.open(log, "the event log", OutputFile::Kind::Log));
    EXPECT_EQ(slurp(log), "");
    ASSERT_TRUE(out.write("line 1\n"));
    EXPECT_EQ(slurp(log), "line 1\n") << "readable while the run goes on";
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(others("events.jsonl").empty());
}

// A link planted at the target, to a file, is neither followed nor replaced; a
// folder is refused; a stream (reached directly or through a link) is written.
TEST_F(OutputFileTest, TargetsThatAreNoFileAreRefusedAndLinksNeverFollowed) {
    const fs::path victim = dir / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, dir / "planted");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "null");
    struct Case {
        const char* name;
        const char* refused;  // nullptr: written
    };
    const Case cases[] = {
        {"planted", "is a link to "},
        {"folder", "is a folder"},
        {"fifo", "nothing reads from it"},
        {"null", nullptr},
    };
    for (auto kind : {OutputFile::Kind::Whole, OutputFile::Kind::Log})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::string why;
            OutputFile out;
            const bool opened = out.open(dir / c.name, "the event log", kind, &why);
            if (!c.refused) {
                EXPECT_TRUE(opened) << why;
                EXPECT_TRUE(out.write("x"));
                EXPECT_TRUE(out.close());
                continue;
            }
            EXPECT_FALSE(opened);
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
            EXPECT_NE(why.find((dir / c.name).string()), std::string::npos) << why;
        }
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(dir / "planted"));
    EXPECT_TRUE(fs::is_symlink(dir / "null"));
    EXPECT_EQ(OutputFile::refusal(dir / "planted", "the soak report").find("the soak report"), 0u);
}

// /dev/full refuses every byte: the failure is said once, naming the file and the
// cause, and kept for the exit status.
TEST_F(OutputFileTest, AWriteThatFailsIsSaidOnceAndKept) {
    OutputFile out;
    ASSERT_TRUE(out.open("/dev/full", "the event log", OutputFile::Kind::Log));
    EXPECT_FALSE(out.write("line 1\n"));
    EXPECT_FALSE(out.write("line 2\n"));
    EXPECT_FALSE(out.close());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot write the event log /dev/full: No space left on device"),
              std::string::npos)
        << errors[0];
    ASSERT_EQ(OutputFile::failures().size(), 1u);
    EXPECT_EQ(OutputFile::failures()[0], errors[0]);
}

// A disk that fills while a whole file is written: the older file stays and no
// temporary one is left (a file size limit stands in for the full disk).
TEST_F(OutputFileTest, ADiskThatFillsKeepsTheOlderFile) {
    const fs::path shot = dir / "shot.png";
    std::ofstream(shot) << "old";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        engine::EngineLog::setSink([](engine::LogKind, std::string_view) {});
        OutputFile out;
        if (!out.open(shot, "the screenshot", OutputFile::Kind::Whole)) _exit(2);
        const bool wrote = out.write(std::string(10000, 'p'));
        const bool closed = out.close();
        _exit(!wrote && !closed && OutputFile::failures().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failure was seen";
    EXPECT_EQ(slurp(shot), "old");
    EXPECT_TRUE(others("shot.png").empty()) << "no temporary file is left";
}

}  // namespace
