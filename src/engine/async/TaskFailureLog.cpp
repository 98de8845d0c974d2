/*
 * Turns an exception into one line of text and hands it to a replaceable logger, or to stderr
 * while none is set. The logger sits in a single slot shared by the setter and the reporter.
 */
#include "engine/async/TaskFailureLog.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
TaskFailureLogger& loggerSlot() {
    static TaskFailureLogger logger;
    return logger;
}
}  // namespace

TaskFailureLogger setTaskFailureLogger(TaskFailureLogger logger) {
    return std::exchange(loggerSlot(), std::move(logger));
}

std::string describeException(std::exception_ptr error) {
    if (!error) return "no exception";
    try {
        // Rethrowing is the only way to look inside an exception_ptr, so the catch clauses sort it
        // by type.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "exception of unknown type";
    }
}

void reportTaskFailure(std::string_view context, std::exception_ptr error) noexcept {
    try {
        std::string line(context);
        line += ": ";
        line += describeException(error);
        if (auto& logger = loggerSlot()) {
            logger(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    } catch (...) {
        // Failure reporting runs from destructors and frame resumption; it must not throw.
    }
}

}  // namespace engine
