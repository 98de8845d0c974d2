#pragma once
// JsonHelper: the same operations as JsonHelper3 over nlohmann/json's own object
// mapping (to_json / from_json found by argument-dependent lookup), for types
// that already map themselves. Members follow the library's own order.

#include <any>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Errors.h"
#include "framework/TypeName.h"
#include "services/ISupportInitialize.h"
#include "services/JsonHelper3.h"

namespace Vorn {

class JsonHelper {
  public:
    // A mapped type as a run-time value, for the untyped FromJson.
    struct MappedType {
        Type name;
        std::any (*read)(std::string_view text) = nullptr;

        template <typename T>
        static MappedType of() {
            return {Type::of<T>(),
                    [](std::string_view text) { return std::any(FromJson<T>(text)); }};
        }
    };

    template <typename T>
    static std::string ToJson(const T& obj) {
        nlohmann::json j = obj;
        return j.dump();
    }

    // An empty text gives a new T; text that is not JSON of T throws
    // engine::InvalidArgument.
    template <typename T>
    static T FromJson(std::string_view text) {
        T obj{};
        if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return obj;
        try {
            nlohmann::json::parse(text).get_to(obj);
        } catch (const nlohmann::json::exception& e) {
            throw engine::InvalidArgument(std::string("JSON text cannot be read: ") + e.what());
        }
        if constexpr (std::is_base_of_v<ISupportInitialize, T>) obj.EndInit();
        return obj;
    }

    static std::any FromJson(const MappedType& type, std::string_view text) {
        if (!type.read) throw engine::InvalidArgument("JsonHelper::FromJson: no type given");
        return type.read(text);
    }

    template <typename T>
    static std::vector<T> FromJsonArr(std::string_view text, std::string_view separators) {
        std::vector<T> out;
        for (std::string_view piece : JsonHelper3::split(text, separators))
            out.push_back(FromJson<T>(piece));
        return out;
    }

    template <typename T>
    static T Clone(const T& obj) {
        return FromJson<T>(ToJson(obj));
    }
};

}  // namespace Vorn
