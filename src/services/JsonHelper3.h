#pragma once
// JsonHelper3: compact JSON of plain structs whose public fields are described
// once (describeFields), members in declaration order. The saved data store
// writes and reads its objects with it.
//
// Reading sets the fields named in the text and leaves the others as the type's
// constructor made them; an empty text gives a new object. Text that is not a
// JSON object of the type throws engine::InvalidArgument naming the fault.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Errors.h"
#include "engine/JsonDepth.h"
#include "engine/Reflection.h"
#include "framework/TypeName.h"
#include "services/ISupportInitialize.h"

namespace Vorn {

class JsonHelper3 {
  public:
    template <typename T>
    static std::string ToJson(const T& obj) {
        static_assert(engine::HasDescribe<T>::value, "JsonHelper3 needs T::describeFields");
        return engine::FieldCodec<T>::write(obj).dump();
    }

    template <typename T>
    static T FromJson(std::string_view text) {
        static_assert(engine::HasDescribe<T>::value, "JsonHelper3 needs T::describeFields");
        T obj{};
        if (isBlank(text)) return obj;
        if (std::string deep = engine::jsonDepthError(text); !deep.empty())
            throw engine::InvalidArgument(label<T>() + ": not valid JSON: " + deep);
        engine::Json j = engine::Json::parse(text, nullptr, false);
        if (j.is_discarded())
            throw engine::InvalidArgument(label<T>() + ": not valid JSON: " + excerpt(text));
        engine::ReadContext ctx;
        ctx.file = label<T>();
        try {
            engine::FieldCodec<T>::read(j, obj, ctx);
        } catch (const engine::TemplateError& e) {
            throw engine::InvalidArgument(e.what());
        }
        if constexpr (std::is_base_of_v<ISupportInitialize, T>) obj.EndInit();
        return obj;
    }

    // Splits at each of the separator characters, skips empty pieces and reads
    // every other piece as a T.
    template <typename T>
    static std::vector<T> FromJsonArr(std::string_view text, std::string_view separators) {
        std::vector<T> out;
        for (std::string_view piece : split(text, separators)) out.push_back(FromJson<T>(piece));
        return out;
    }

    // A deep copy through JSON.
    template <typename T>
    static T Clone(const T& obj) {
        return FromJson<T>(ToJson(obj));
    }

    static std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
        std::vector<std::string_view> pieces;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of(separators, start);
            if (end == std::string_view::npos) end = text.size();
            if (end > start) pieces.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return pieces;
    }

  private:
    static bool isBlank(std::string_view text) {
        return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }
    static std::string excerpt(std::string_view text) {
        std::string out = "\"";
        out.append(text.substr(0, 40));
        out.append(text.size() > 40 ? "...\"" : "\"");
        return out;
    }
    template <typename T>
    static std::string label() {
        if constexpr (HasTypeName<T>::value)
            return "JSON of " + std::string(TypeName<T>::fullName());
        else
            return "JSON object";
    }
};

}  // namespace Vorn
