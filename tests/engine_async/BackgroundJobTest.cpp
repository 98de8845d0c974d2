#include "engine/async/BackgroundJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST(BackgroundJob, RunsOffTheCallingThreadAndHandsItsResultOverOnce) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> release{false};
    engine::BackgroundJob<std::thread::id> job([&] {
        // The caller goes on while the work waits: the work is not run inside it (if it
        // were, the wait would run out and the caller's thread would be handed back).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        return std::this_thread::get_id();
    });
    EXPECT_TRUE(job.pending());
    release = true;
    EXPECT_NE(job.take(), caller);
    EXPECT_FALSE(job.pending());
    EXPECT_FALSE(engine::BackgroundJob<int>().pending());
}

TEST(BackgroundJob, AnExceptionOfTheWorkIsThrownWhereTheResultIsTaken) {
    engine::BackgroundJob<int> job([]() -> int { throw std::runtime_error("no picture"); });
    EXPECT_THROW(job.take(), std::runtime_error);
    // A job dropped while its work still runs waits for it rather than leaving it loose.
    std::atomic<int> done{0};
    {
        engine::BackgroundJob<int> dropped([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return ++done;
        });
    }
    EXPECT_EQ(done.load(), 1);
}

}  // namespace
