#pragma once
// The names by which the framework keys types: the short name (registry keys,
// event-bus names) and the full name (log texts, saved-object keys). Each named
// type declares both once, at global scope:
//
//   VORN_TYPE_NAME(Vorn::DelegateMgr, "Vorn.DelegateMgr")
//   VORN_TYPE_NAME(Vorn::Sdk_RateMyAppMgr::Date, "Vorn.Sdk_RateMyAppMgr+Date")
//
// The full name separates namespaces with '.' and enclosing types with '+'; the
// short name is what follows the last of either, so the two can never disagree.
// A type without a declaration does not compile where a name is needed.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Vorn {

template <typename T>
struct TypeName;
// Objects handed around by pointer are named as themselves.
template <typename T>
struct TypeName<T*> : TypeName<T> {};
template <typename T>
struct TypeName<const T> : TypeName<T> {};

// Whether T has declared its names.
template <typename T, typename = void>
struct HasTypeName : std::false_type {};
template <typename T>
struct HasTypeName<T, std::void_t<decltype(TypeName<T>::fullName())>> : std::true_type {};

namespace detail {
constexpr std::string_view shortOf(std::string_view full) {
    size_t cut = full.find_last_of(".+");
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}
}  // namespace detail

template <typename T>
constexpr std::string_view shortNameOf() {
    return TypeName<T>::shortName();
}
template <typename T>
constexpr std::string_view fullNameOf() {
    return TypeName<T>::fullName();
}

// A type's names as a value, for operations that take a type at run time.
struct Type {
    std::string_view shortName;
    std::string_view fullName;

    template <typename T>
    static constexpr Type of() {
        return {TypeName<T>::shortName(), TypeName<T>::fullName()};
    }
    bool operator==(const Type&) const = default;
};

}  // namespace Vorn

#define VORN_TYPE_NAME(Type, Full)                                                            \
    template <>                                                                               \
    struct Vorn::TypeName<Type> {                                                             \
        static constexpr std::string_view fullName() { return Full; }                         \
        static constexpr std::string_view shortName() { return Vorn::detail::shortOf(Full); } \
    };

namespace engine {
class GameObject;
class Button;
struct Vec2;
struct Vec3;
}  // namespace engine

// Payload types the framework itself sends over the event bus.
VORN_TYPE_NAME(int32_t, "System.Int32")
VORN_TYPE_NAME(int64_t, "System.Int64")
VORN_TYPE_NAME(bool, "System.Boolean")
VORN_TYPE_NAME(float, "System.Single")
VORN_TYPE_NAME(double, "System.Double")
VORN_TYPE_NAME(std::string, "System.String")
VORN_TYPE_NAME(engine::GameObject, "engine.GameObject")
VORN_TYPE_NAME(engine::Vec2, "engine.Vec2")
VORN_TYPE_NAME(engine::Vec3, "engine.Vec3")
VORN_TYPE_NAME(engine::Button, "engine.Button")
