/*
 * Keeps a mutex-guarded list of reset functions, without nulls or duplicates, and runs them in the
 * order they were added.
 */
#include "engine/RunState.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine::RunState {

namespace {
std::mutex g_mutex;
std::vector<Reset>& resets() {
    static std::vector<Reset> list;
    return list;
}
}  // namespace

void addReset(Reset reset) {
    std::lock_guard lock(g_mutex);
    auto& list = resets();
    if (reset && std::find(list.begin(), list.end(), reset) == list.end()) list.push_back(reset);
}

void resetAll() {
    std::vector<Reset> copy;
    {
        std::lock_guard lock(g_mutex);
        // Running a copy outside the lock lets a reset call addReset without deadlock.
        copy = resets();
    }
    for (Reset reset : copy) reset();
}

}  // namespace engine::RunState
