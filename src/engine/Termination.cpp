#include "engine/Termination.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace engine {

namespace {

std::atomic<int> g_signal{0};
std::atomic<int> g_signals{0};
std::atomic<bool> g_loopEnded{false};
std::atomic<long long> g_frameGraceMs{1500};
std::atomic<long long> g_shutdownGraceMs{10000};
// The handler wakes the watcher through a pipe: writing to one is among the few
// things a signal handler may do.
int g_wake[2] = {-1, -1};
pid_t g_installedIn = 0;

void onSignal(int sig) {
    // Only what a signal handler may do: note it and wake the watcher.
    int none = 0;
    g_signal.compare_exchange_strong(none, sig);
    g_signals.fetch_add(1);
    const int saved = errno;
    const char byte = 1;
    ssize_t n = ::write(g_wake[1], &byte, 1);
    (void)n;
    errno = saved;
}

void say(const char* text) {
    // Not through the log: the main thread may hold whatever the log takes.
    ssize_t n = ::write(2, text, std::strlen(text));
    (void)n;
}

// The logs hold every line written so far; a whole file being written (a screenshot)
// is left as its temporary file rather than put in place half done.
[[noreturn]] void endNow(int sig) {
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(sig);
    _exit(128 + sig);
}

// Waits up to `ms` (forever when negative) for the next signal; false on timeout.
bool waitSignal(long long ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        long long left = -1;
        if (ms >= 0)
            left = std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              until - std::chrono::steady_clock::now())
                                              .count());
        pollfd p{g_wake[0], POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        if (rc > 0) {
            char byte;
            if (::read(g_wake[0], &byte, 1) == 1) return true;
            continue;
        }
        if (rc < 0 && errno == EINTR) continue;
        if (rc == 0) return false;
        return false;
    }
}

void watch() {
    while (!waitSignal(-1)) {
    }
    const int sig = g_signal.load();
    // The frame gets its grace to end, then the shutdown its own.
    bool shuttingDown = false;
    for (long long grace = g_frameGraceMs.load();;) {
        if (waitSignal(grace)) {
            say("brisko: asked again to end; ending now\n");
            endNow(sig);
        }
        if (!shuttingDown && g_loopEnded.load()) {
            shuttingDown = true;
            grace = g_shutdownGraceMs.load();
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
    if (g_wake[0] >= 0) {
        ::close(g_wake[0]);
        ::close(g_wake[1]);
    }
    if (::pipe(g_wake) != 0) {
        g_wake[0] = g_wake[1] = -1;
        return;
    }
    for (int fd : g_wake) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_wake[1], F_SETFL, O_NONBLOCK);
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
