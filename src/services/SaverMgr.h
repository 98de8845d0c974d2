#pragma once
// SaverMgr: small pieces of player state kept across runs in the engine's
// settings store: named integers, and whole objects or sequences of objects as
// JSON text under a key made from the type's full name, enciphered on request.
//
// Integer writes wait for the store's next flush; object writes flush at once.
// A stored text that cannot be read (damaged JSON, a wrong cipher key) is
// reported and read as nothing; it is never overwritten by a read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Errors.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "framework/TypeName.h"
#include "framework/VornManager.h"
#include "services/ConfigMgr.h"
#include "services/EncryptHelper.h"
#include "services/JsonHelper3.h"

namespace Vorn {

class SaverMgr : public VornManager {
  public:
    SaverMgr() = default;

    void SaveInt(std::string_view key, int32_t value);
    // The stored integer; when there is none, the default is stored (not flushed)
    // and returned, with an error log.
    int32_t LoadInt(std::string_view key, int32_t defaultValue);

    template <typename T>
    void Save(const T& serializedClass, std::string_view extraKey = {}, bool useEncoding = false) {
        store(KeyOf<T>(extraKey), _Serialize(serializedClass), useEncoding);
    }

    // The stored object, or a new T when nothing is stored or the text cannot be read.
    template <typename T>
    T Load(std::string_view extraKey = {}, bool useDecoding = false) {
        const std::string key = KeyOf<T>(extraKey);
        if (!engine::Settings::instance().hasKey(key)) return T{};
        try {
            return _DeSerialize<T>(read(key, useDecoding));
        } catch (const engine::InvalidArgument& e) {
            reportUnreadable(key, e.what());
            return T{};
        }
    }

    // Elements' JSON separated by line feeds; an empty sequence stores the empty text.
    template <typename T>
    void SaveArr(const std::vector<T>& arr, std::string_view extraKey = {},
                 bool useEncoding = false) {
        std::string text;
        for (const T& item : arr) {
            text += _Serialize(item);
            text += '\n';
        }
        if (!text.empty()) text.pop_back();
        store(KeyOf<T>(extraKey), text, useEncoding);
    }

    // Nothing when the key is absent. An element that cannot be read is reported
    // and left out.
    template <typename T>
    std::optional<std::vector<T>> LoadArr(std::string_view extraKey = {},
                                          bool useDecoding = false) {
        const std::string key = KeyOf<T>(extraKey);
        if (!engine::Settings::instance().hasKey(key)) {
            Log::Debug("New Data  " + std::string(TypeName<T>::fullName()));
            return std::nullopt;
        }
        std::vector<T> out;
        const std::string text = read(key, useDecoding);
        size_t index = 0;
        for (std::string_view piece : JsonHelper3::split(text, kLineSeparator)) {
            try {
                out.push_back(_DeSerialize<T>(piece));
            } catch (const engine::InvalidArgument& e) {
                reportUnreadable(key + " element " + std::to_string(index), e.what());
            }
            ++index;
        }
        return out;
    }

    // The stored object, or a private copy of the first record of T's table.
    // Throws KeyNotFound when T has no table, InvalidOperation without a ConfigMgr.
    template <typename T>
    T LoadData(std::string_view extraKey = {}, bool useDecoding = false) {
        const std::string key = KeyOf<T>(extraKey);
        if (engine::Settings::instance().hasKey(key)) {
            try {
                return _DeSerialize<T>(read(key, useDecoding));
            } catch (const engine::InvalidArgument& e) {
                reportUnreadable(key, e.what());
            }
        } else {
            Log::Debug("New Data  " + std::string(TypeName<T>::fullName()));
        }
        ConfigMgr* configs = Game::GetMgr<ConfigMgr>();
        if (!configs)
            throw engine::InvalidOperation("LoadData<" + std::string(TypeName<T>::fullName()) +
                                           ">: no ConfigMgr is registered");
        auto first = configs->GetOne<T>();
        return JsonHelper3::Clone<T>(*first);
    }

    template <typename T>
    static std::string _Serialize(const T& obj) {
        return JsonHelper3::ToJson(obj);
    }
    template <typename T>
    static T _DeSerialize(std::string_view text) {
        return JsonHelper3::FromJson<T>(text);
    }

    // T's full name, or T's full name, "_" and the extra key when one is given.
    template <typename T>
    static std::string KeyOf(std::string_view extraKey = {}) {
        std::string key(TypeName<T>::fullName());
        if (!extraKey.empty()) key.append("_").append(extraKey);
        return key;
    }

    // The line separator of the platform the sequences are split at.
    static constexpr std::string_view kLineSeparator = "\n";

  private:
    static void store(const std::string& key, const std::string& text, bool useEncoding);
    static std::string read(const std::string& key, bool useDecoding);
    static void reportUnreadable(const std::string& key, const std::string& why);
};

}  // namespace Vorn

VORN_TYPE_NAME(Vorn::SaverMgr, "Vorn.SaverMgr")
