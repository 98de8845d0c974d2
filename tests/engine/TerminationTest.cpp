// A process asked to end (SIGTERM) ends promptly whatever its frame is doing, and
// loses nothing it saved: in an ordinary frame through the ordinary shutdown, in
// a frame that never ends after a short grace, at once on a second signal.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Settings.h"
#include "engine/Termination.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Saves a value, tells the test it is in play, then (when asked) runs a frame
// that does not end.
struct Staller : engine::Component {
    int ready = -1;
    bool stall = false;
    int frames = 0;
    void onUpdate() override {
        if (++frames != 3) return;
        engine::Settings::instance().setInt("Level", 2);
        engine::Settings::instance().flush();
        engine::EventLog::write("test", "saved");
        const char c = 'r';
        (void)!::write(ready, &c, 1);
        if (!stall) return;
        engine::Settings::instance().setInt("Level", 3);  // lost with the frame
        for (auto end = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(10ms);
    }
    void onDestroy() override { engine::EventLog::write("test", "shutdown"); }
};

struct Ended {
    bool bySignal = false;
    int signal = 0;
    double seconds = 0;
};

class TerminationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("brisko-termination-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a game loop in a child process, signals it `signals` times once it is
    // in play, and waits (at most 30 s) for it to end.
    Ended run(bool stall, int signals, std::chrono::milliseconds grace) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string log = (dir / "stderr.txt").string();
            std::freopen(log.c_str(), "w", stderr);
            engine::EngineConfig config;
            config.headless = true;
            config.dataDir = dir / "data";
            config.eventsFile = dir / "events.jsonl";
            engine::Engine engine(config);
            std::string error;
            if (!engine.start(&error)) _exit(90);
            engine::Termination::setGrace(grace, 10s);
            auto* s = engine.world().createObject("staller")->addComponent<Staller>();
            s->ready = ready[1];
            s->stall = stall;
            engine.run();
            engine.shutdown();
            engine::Termination::endBySignal();
            _exit(0);
        }
        Ended out;
        char c = 0;
        if (::read(ready[0], &c, 1) != 1) ADD_FAILURE() << "the child never played";
        ::close(ready[0]);
        ::close(ready[1]);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < signals; ++i) {
            if (i) std::this_thread::sleep_for(100ms);
            ::kill(child, SIGTERM);
        }
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - start > 30s) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the child did not end";
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        out.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.bySignal = WIFSIGNALED(status);
        out.signal = out.bySignal ? WTERMSIG(status) : 0;
        return out;
    }
    int storedLevel() {
        engine::Settings s;
        s.open(dir / "data");
        return s.getInt("Level", -1);
    }
    fs::path dir;
};

TEST_F(TerminationTest, AnOrdinaryFrameEndsThroughTheShutdown) {
    const Ended e = run(false, 1, 60s);
    EXPECT_TRUE(e.bySignal && e.signal == SIGTERM) << "the parent sees the signal it sent";
    EXPECT_LT(e.seconds, 10.0);
    EXPECT_EQ(storedLevel(), 2);
    const std::string events = slurp(dir / "events.jsonl");
    EXPECT_NE(events.find("\"saved\""), std::string::npos) << events;
    EXPECT_NE(events.find("\"shutdown\""), std::string::npos) << "the shutdown ran: " << events;
}

TEST_F(TerminationTest, AFrameThatNeverEndsIsLeftAfterTheGrace) {
    const Ended e = run(true, 1, 1500ms);
    EXPECT_TRUE(e.bySignal && e.signal == SIGTERM);
    EXPECT_LT(e.seconds, 10.0) << "the stalled frame would run for 60 s";
    EXPECT_GE(e.seconds, 1.4) << "the frame had its grace";
    EXPECT_EQ(storedLevel(), 2) << "what was saved is there, whole";
    EXPECT_NE(slurp(dir / "events.jsonl").find("\"saved\""), std::string::npos)
        << "the event log up to the stall is in place";
    EXPECT_NE(slurp(dir / "stderr.txt").find("a frame does not end"), std::string::npos)
        << slurp(dir / "stderr.txt");
}

TEST_F(TerminationTest, ASecondSignalEndsTheProcessAtOnce) {
    const Ended e = run(true, 2, 60s);
    EXPECT_TRUE(e.bySignal && e.signal == SIGTERM);
    EXPECT_LT(e.seconds, 10.0) << "no waiting for a grace of 60 s";
    EXPECT_EQ(storedLevel(), 2);
}

}  // namespace
