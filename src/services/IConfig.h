#pragma once
// IConfig: what every configuration record is, a row of a table keyed by a 64-bit
// id that can print itself as one line for diagnostics.
//
// Records are handed out as shared, read-only objects; a record type declared a
// value record (IsValueRecord) is handed out as a private copy instead, so that
// a caller's changes never reach the table or another caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Vorn {

class IConfig {
  public:
    virtual ~IConfig() = default;

    virtual int64_t Id() const = 0;
    virtual void Id(int64_t value) = 0;
    // The record's fields as one line; the id is not part of it.
    virtual std::string ToString() const = 0;

  protected:
    IConfig() = default;
    IConfig(const IConfig&) = default;
    IConfig& operator=(const IConfig&) = default;
};

using ConfigPtr = std::shared_ptr<const IConfig>;

// Record types that are handed out by value.
template <typename T>
struct IsValueRecord : std::false_type {};

// What a typed lookup gives for record type T: a copy for value records, the
// shared record otherwise. Both read as false when there is no record.
template <typename T>
using ConfigRef =
    std::conditional_t<IsValueRecord<T>::value, std::optional<T>, std::shared_ptr<const T>>;

}  // namespace Vorn
