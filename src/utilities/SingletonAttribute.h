#pragma once
// SingletonAttribute: how Singleton<T> and SceneSingleton<T> name, hide, keep
// and create T's instance. A type opts in by declaring
//
//   static Vorn::Core::SingletonAttribute singletonAttribute() {
//       Vorn::Core::SingletonAttribute a;
//       a.Automatic = true;
//       return a;
//   }
//
// and gets the defaults below otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/Reflection.h"
#include "framework/TypeName.h"

namespace Vorn::Core {

// Object hide flags. The scene keeps no such flags, so they are carried as set
// and reported through the singleton classes only.
enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 52,
    HideAndDontSave = 61
};

struct SingletonAttribute {
    bool Persistent = false;
    bool Automatic = false;
    HideFlags hideFlags = HideFlags::None;
    std::optional<std::string> Name;
};

namespace detail {

template <typename T, typename = void>
struct HasSingletonAttribute : std::false_type {};
template <typename T>
struct HasSingletonAttribute<T, std::void_t<decltype(T::singletonAttribute())>> : std::true_type {};

template <typename T>
SingletonAttribute attributeOf() {
    if constexpr (HasSingletonAttribute<T>::value)
        return T::singletonAttribute();
    else
        return {};
}

// T's type name for messages and created objects: its declared short name, else
// its registered component type name, else the compiler's.
template <typename T>
std::string singletonTypeName() {
    if constexpr (Vorn::HasTypeName<T>::value) {
        return std::string(Vorn::TypeName<T>::shortName());
    } else {
        if (const auto* t = engine::ComponentRegistry::global().find(std::type_index(typeid(T))))
            return t->name;
        return typeid(T).name();
    }
}

inline std::string format(std::string_view pattern, const std::string& a,
                          const std::string& b = {}) {
    std::string out(pattern);
    if (auto i = out.find("{0}"); i != std::string::npos) out.replace(i, 3, a);
    if (auto i = out.find("{1}"); i != std::string::npos) out.replace(i, 3, b);
    return out;
}

}  // namespace detail
}  // namespace Vorn::Core
