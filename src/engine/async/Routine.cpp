/*
 * Logs an exception that escapes a routine, so it never reaches the resumer.
 */
#include "engine/async/Routine.h"

#include <exception>

#include "engine/async/TaskFailureLog.h"

namespace engine {

void Routine::promise_type::unhandled_exception() const noexcept {
    reportTaskFailure("routine failed", std::current_exception());
}

}  // namespace engine
