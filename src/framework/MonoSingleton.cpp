/*
 * Collects reset functions and runs them in the order they were added, once for each time they
 * were added.
 */
#include "framework/MonoSingleton.h"

#include <mutex>
#include <vector>

namespace Vorn::detail {

namespace {
std::mutex g_resetsMutex;
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void addSingletonReset(void (*reset)()) {
    std::lock_guard lock(g_resetsMutex);
    resets().push_back(reset);
}

void resetSingletons() {
    std::vector<void (*)()> copy;
    {
        std::lock_guard lock(g_resetsMutex);
        copy = resets();
    }
    // Runs outside the lock, so a reset may call addSingletonReset without deadlocking.
    for (auto* reset : copy) reset();
}

}  // namespace Vorn::detail
