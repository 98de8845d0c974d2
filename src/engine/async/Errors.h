#pragma once
// The engine's small family of error types. "Raises an error to the caller"
// anywhere in the engine or the game means one of these.

#include <stdexcept>
#include <string>

namespace engine {

class InvalidCast : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};
class NullReference : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};
class InvalidArgument : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};
class InvalidOperation : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};
class DuplicateKey : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};
class KeyNotFound : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};
class ObjectDisposed : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

}  // namespace engine
