#include "engine/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/host/Host.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

Settings& Settings::instance() {
    static Settings store;
    return store;
}

fs::path defaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "brisko";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "brisko";
    return fs::path(".brisko");
}

void Settings::open(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        EngineLog::error("settings: cannot create the data directory " + dir.string() + ": " +
                         ec.message());
    file_ = dir / "settings.json";
    values_.clear();
    dirty_ = false;
    load();
}

void Settings::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string why;
    try {
        ordered_json data = ordered_json::parse(readTextFile(file_));
        if (!data.is_object() || !data.contains("values") || !data["values"].is_object())
            throw std::runtime_error("no \"values\" object");
        for (auto& [key, entry] : data["values"].items()) {
            if (!entry.is_object() || entry.size() != 1)
                throw std::runtime_error("malformed entry '" + key + "'");
            auto [kind, v] = *entry.items().begin();
            if (kind == "int" && v.is_number_integer())
                values_[key] = v.get<int>();
            else if (kind == "float" && v.is_number())
                values_[key] = v.get<float>();
            else if (kind == "string" && v.is_string())
                values_[key] = v.get<std::string>();
            else
                throw std::runtime_error("malformed entry '" + key + "'");
        }
        return;
    } catch (const std::exception& e) {
        why = e.what();
    }
    values_.clear();
    // Keep the damaged file for inspection instead of overwriting it.
    fs::path aside = file_;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".corrupt." + std::to_string(n);
    }
    fs::rename(file_, aside, ec);
    host::settingsStored();
    EngineLog::error("settings: " + file_.string() + " is unreadable (" + why +
                     "); moved aside to " + aside.string() + ", starting with empty settings");
}

int Settings::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float Settings::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string Settings::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

void Settings::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}
void Settings::setFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}
void Settings::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}
bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}
void Settings::deleteKey(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}
void Settings::deleteAll() {
    values_.clear();
    dirty_ = true;
}

fs::path Settings::temporaryFile() const {
    fs::path t = file_;
    t += ".tmp";
    return t;
}

bool Settings::writeTemporary() {
    ordered_json values = ordered_json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            values[k] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            values[k] = {{"float", *f}};
        else
            values[k] = {{"string", std::get<std::string>(v)}};
    }
    std::string text = ordered_json{{"version", 1}, {"values", values}}.dump(2) + "\n";
    fs::path tmp = temporaryFile();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        EngineLog::error("settings: cannot write " + tmp.string() + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            EngineLog::error("settings: cannot write " + tmp.string() + ": " +
                             std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        EngineLog::error("settings: cannot write " + tmp.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

bool Settings::replaceWithTemporary() {
    std::error_code ec;
    fs::rename(temporaryFile(), file_, ec);
    if (ec) {
        EngineLog::error("settings: cannot replace " + file_.string() + ": " + ec.message());
        return false;
    }
    return true;
}

bool Settings::flush() {
    if (!dirty_ || file_.empty()) return true;
    if (!writeTemporary() || !replaceWithTemporary()) return false;
    dirty_ = false;
    host::settingsStored();
    return true;
}

}  // namespace engine
