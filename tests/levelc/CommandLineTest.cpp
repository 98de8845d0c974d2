#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CommandLine.h"

namespace levelc {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = runCommandLine(args);
    testing::internal::GetCapturedStdout();
    return {status, testing::internal::GetCapturedStderr()};
}

class CommandLine : public testing::Test {
  protected:
    void SetUp() override {
        // Tests may run side by side, each in a folder of its own.
        dir_ = fs::path(testing::TempDir()) /
               ("levelc_cli_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("good.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><circle cx='5' cy='5' "
              "r='4' fill='#f80'/></svg>");
        write("bad.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect id='r' "
              "width='5' height='5' fill-opacity='nan'/></svg>");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
    }
    // Everything in the folder, so that a stray temporary file shows.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

TEST_F(CommandLine, WritesTheLevelAndPreviewWhole) {
    write("out.json", "old");
    const Outcome r = run({path("good.svg"), "-o", path("out.json"), "--preview", path("p.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.svg", "good.svg", "out.json", "p.png"}));
    std::ifstream in(path("out.json"));
    EXPECT_EQ(in.get(), '{');
    EXPECT_EQ(fs::status(path("out.json")).permissions() & fs::perms::others_read,
              fs::perms::others_read)
        << "as readable as any file the user makes";
}

TEST_F(CommandLine, AnErrorWritesNothing) {
    write("out.json", "old");
    const Outcome r = run({path("bad.svg"), "-o", path("out.json"), "--preview", path("p.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad.svg: <rect> id=\"r\": fill-opacity"), std::string::npos) << r.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"bad.svg", "good.svg", "out.json"}));
    std::ifstream in(path("out.json"));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

// -o never replaces what is not a regular file, and leaves no temporary file.
TEST_F(CommandLine, OnlyRegularFilesAreReplaced) {
    fs::create_directory(dir_ / "sub");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "good.svg", dir_ / "link.json");
    for (const std::string target : {"sub", "fifo", "link.json"}) {
        const Outcome r = run({path("good.svg"), "-o", path(target)});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_NE(r.err.find(path(target) + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not replaced"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"bad.svg", "fifo", "good.svg", "link.json", "sub"}));
}

TEST_F(CommandLine, InputsThatAreNotFilesAreNamed) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (const std::string& input : {path("fifo"), std::string("/dev/zero"), dir_.string()}) {
        const Outcome r = run({input, "-o", path("out.json")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(input + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not-a-regular-file"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.json"));
}

TEST_F(CommandLine, SizesAndPicturesOfTheOtherCommandsAreChecked) {
    ASSERT_EQ(run({path("good.svg"), "-o", path("l.json"), "--preview", path("p.png")}).status, 0);
    const Outcome zero = run({"preview", path("l.json"), path("q.png"), "--size", "0"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("--size must be a whole number from 16 to 4096, got \"0\""),
              std::string::npos)
        << zero.err;
    const Outcome sheet = run({"contact-sheet", path("s.png"), path("p.png"), path("good.svg")});
    EXPECT_EQ(sheet.status, 1);
    EXPECT_NE(sheet.err.find(path("good.svg") + ": not a PNG"), std::string::npos) << sheet.err;
    EXPECT_FALSE(fs::exists(dir_ / "q.png"));
    EXPECT_FALSE(fs::exists(dir_ / "s.png"));
    EXPECT_EQ(run({path("good.svg"), "-o", path("l.json"), "--max-pieces", "5000"}).status, 2);
}

}  // namespace
}  // namespace levelc
