#pragma once
// Where failures that no caller can receive are written: a task that faulted
// and was never observed, a frame routine or a delayed call that threw.
//
//   engine::setTaskFailureLogger([](std::string_view line) { EngineLog::error(line); });
//
// Until a logger is installed the lines go to stderr.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using TaskFailureLogger = std::function<void(std::string_view)>;

// Replaces the logger; an empty function restores stderr. Returns the previous one.
TaskFailureLogger setTaskFailureLogger(TaskFailureLogger logger);

// Writes "<context>: <what the exception says>" through the installed logger.
void reportTaskFailure(std::string_view context, std::exception_ptr error) noexcept;

// The message of an exception, or a fixed text for exceptions not derived from std::exception.
std::string describeException(std::exception_ptr error);

}  // namespace engine
