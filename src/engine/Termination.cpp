#include "engine/Termination.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include "engine/OutputFile.h"

namespace engine {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_signals{0};
std::atomic<bool> g_loopEnded{false};
std::atomic<long long> g_frameGraceMs{1500};
std::atomic<long long> g_shutdownGraceMs{10000};
sem_t g_wake;
pid_t g_installedIn = 0;

void onSignal(int sig) {
    // Only what a signal handler may do: note it and wake the watcher.
    int none = 0;
    g_signal.compare_exchange_strong(none, sig);
    g_signals.fetch_add(1);
    const int saved = errno;
    sem_post(&g_wake);
    errno = saved;
}

void say(const char* text) {
    // Not through the log: the main thread may hold whatever the log takes.
    ssize_t n = ::write(2, text, std::strlen(text));
    (void)n;
}

[[noreturn]] void endNow(int sig) {
    OutputFile::closeAllNow();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    _exit(128 + sig);
}

// Waits for the next signal until `deadline` (CLOCK_REALTIME); false on timeout.
bool waitSignal(const timespec* deadline) {
    for (;;) {
        const int rc = deadline ? sem_timedwait(&g_wake, deadline) : sem_wait(&g_wake);
        if (rc == 0) return true;
        if (errno == EINTR) continue;
        return false;
    }
}

timespec after(long long ms) {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec += static_cast<time_t>(ms / 1000);
    t.tv_nsec += static_cast<long>((ms % 1000) * 1000000);
    if (t.tv_nsec >= 1000000000) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000;
    }
    return t;
}

void watch() {
    waitSignal(nullptr);
    const int sig = g_signal.load();
    // The frame gets its grace to end, then the shutdown its own.
    timespec deadline = after(g_frameGraceMs.load());
    bool shuttingDown = false;
    for (;;) {
        if (waitSignal(&deadline)) {
            say("brisko: asked again to end; ending now\n");
            endNow(sig);
        }
        if (!shuttingDown && g_loopEnded.load()) {
            shuttingDown = true;
            deadline = after(g_shutdownGraceMs.load());
            continue;
        }
        say(shuttingDown ? "brisko: the shutdown takes too long; ending now (the settings "
                           "saved so far are kept)\n"
                         : "brisko: a frame does not end; ending now without it (the settings "
                           "saved so far are kept)\n");
        endNow(sig);
    }
}

}  // namespace

void Termination::install() {
    if (g_installedIn == ::getpid()) return;
    g_installedIn = ::getpid();
    g_signal = 0;
    g_signals = 0;
    g_loopEnded = false;
    sem_init(&g_wake, 0, 0);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        std::thread(watch).detach();
    } catch (const std::system_error&) {
        // No threads here: the signal still ends the loop at the frame's end.
    }
}

bool Termination::requested() {
    return g_signal.load(std::memory_order_relaxed) != 0;
}

int Termination::signal() {
    return g_signal.load();
}

void Termination::loopEnded() {
    g_loopEnded = true;
}

void Termination::setGrace(std::chrono::milliseconds frame, std::chrono::milliseconds shutdown) {
    g_frameGraceMs = frame.count();
    g_shutdownGraceMs = shutdown.count();
}

void Termination::endBySignal() {
    if (const int sig = g_signal.load()) endNow(sig);
}

}  // namespace engine
