/*
 * Holds key-value settings in memory and mirrors them to a JSON file. Opening a folder empties the
 * map and reads the file; the setters change the map and mark it dirty, and a flush writes the
 * whole map out. A write goes through a temporary file, a sync and a rename, and the dirty mark is
 * cleared only after the rename worked. A failed write raises a failing flag, which silences
 * repeated warnings and spaces out the frame loop's retries. Until a folder is opened, a flush
 * does nothing.
 */
#include "engine/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "engine/JsonDepth.h"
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
    // An empty variable counts as unset. With neither variable set, the folder is relative to the
    // current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "brisko";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "brisko";
    return fs::path(".brisko");
}

// Values not yet flushed to an earlier store are dropped here, so a caller that switches folders
// must flush first.
void Settings::open(const fs::path& dir) {
    file_ = dir / "settings.json";
    values_.clear();
    dirty_ = false;
    failing_ = false;
    // A zero time already lies in the past, so after a failed open the first flushIfDue with a
    // change tries to write without waiting.
    retryAt_ = {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An existing path of another type may not be an error to create_directories, so the type is
    // tested as well.
    if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        // Nothing can be saved here; say it once and run on what is in memory.
        failing_ = true;
        EngineLog::warning("settings: the data folder " + dir.string() + " cannot be used (" +
                           ec.message() + "); the game goes on without saving");
        return;
    }
    load();
}

namespace {

// The value of one stored entry {"int": 3} / {"float": 0.5} / {"string": "x"}, or
// why it cannot be one.
template <typename Value>
std::optional<Value> readEntry(const ordered_json& entry, std::string& why) {
    if (!entry.is_object() || entry.size() != 1) {
        why = "not an object with one member";
        return std::nullopt;
    }
    auto [kind, v] = *entry.items().begin();
    if (kind == "int") {
        // The JSON library keeps unsigned and signed integers apart: 3 passes here and -3 in the
        // next test. 3000000000 fits neither, and 3.0 is a floating number, so both end in the
        // refusal.
        if (v.is_number_unsigned() && std::in_range<int>(v.get<uint64_t>()))
            return Value(static_cast<int>(v.get<uint64_t>()));
        if (v.is_number_integer() && !v.is_number_unsigned() &&
            std::in_range<int>(v.get<int64_t>()))
            return Value(static_cast<int>(v.get<int64_t>()));
        why = "int " + v.dump() + " is not a 32-bit integer";
        return std::nullopt;
    }
    if (kind == "float") {
        if (v.is_number()) {
            const double d = v.get<double>();
            // The range is tested as a double because narrowing an out-of-range value is
            // undefined: 1e39 is refused, while a plain integer such as 3 is accepted.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                return Value(static_cast<float>(d));
        }
        why = "float " + v.dump() + " is not a finite 32-bit number";
        return std::nullopt;
    }
    if (kind == "string") {
        if (v.is_string()) return Value(v.get<std::string>());
        why = "string " + v.dump() + " is not a text";
        return std::nullopt;
    }
    why = "unknown kind '" + kind + "'";
    return std::nullopt;
}

// A free name beside `file` for keeping a damaged copy: F.corrupt, F.corrupt.1, ...
fs::path asideName(const fs::path& file) {
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    return aside;
}

}  // namespace

void Settings::load() {
    std::error_code ec;
    // No file is the normal first start: the map stays empty and nothing is logged.
    if (!fs::exists(file_, ec)) return;
    if (!fs::is_regular_file(file_, ec)) {
        failing_ = true;
        EngineLog::warning("settings: " + file_.string() +
                           " is not a file; the game goes on without saving");
        return;
    }
    ordered_json data;
    try {
        const std::string text = readTextFile(file_);
        // Nesting is checked on the raw text, before a tree is built from it. The throw lands in
        // the catch below, so such a file is moved aside like one that does not parse.
        if (std::string deep = jsonDepthError(text); !deep.empty()) throw std::runtime_error(deep);
        data = ordered_json::parse(text);
    } catch (const std::exception& e) {
        setAside(e.what(), false);
        return;
    }
    if (!data.is_object() || !data.contains("values") || !data["values"].is_object()) {
        setAside("no \"values\" object", false);
        return;
    }
    // One damaged entry costs only itself: the others load, and the original
    // file is kept beside the store for inspection.
    std::string damaged;
    // Counts all damaged entries but names the first five: with seven, the message lists five and
    // adds "and 2 more".
    int bad = 0;
    for (auto& [key, entry] : data["values"].items()) {
        std::string why;
        if (auto v = readEntry<Value>(entry, why)) {
            values_[key] = std::move(*v);
            continue;
        }
        if (bad++ < 5) damaged += (damaged.empty() ? "" : ", ") + ("'" + key + "' (" + why + ")");
    }
    if (bad == 0) return;
    if (bad > 5) damaged += " and " + std::to_string(bad - 5) + " more";
    // The copy has to be made before the next flush, which replaces the original.
    setAside(std::to_string(bad) + (bad == 1 ? " damaged entry: " : " damaged entries: ") +
                 damaged + "; the other " + std::to_string(values_.size()) + " entries are kept",
             true);
    // The next flush writes the store without the damaged entries.
    dirty_ = true;
}

// Renaming frees the name for a new file; copying leaves the original in place until a flush
// replaces it. A failure of either changes just the message.
void Settings::setAside(const std::string& why, bool keepOriginal) {
    std::error_code ec;
    const fs::path aside = asideName(file_);
    if (keepOriginal)
        fs::copy_file(file_, aside, ec);
    else
        fs::rename(file_, aside, ec);
    host::settingsStored();
    const std::string kept =
        ec ? "the damaged file could not be kept (" + ec.message() + ")"
           : (keepOriginal ? "a copy of the original is kept as " : "moved aside to ") +
                 aside.string();
    if (keepOriginal)
        EngineLog::error("settings: " + file_.string() + ": " + why + "; " + kept);
    else
        EngineLog::error("settings: " + file_.string() + " is unreadable (" + why + "); " + kept +
                         ", starting with empty settings");
}

// A value stored as another kind is not converted: an int 3 read through getFloat gives the
// default.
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

// Replaces a value of any kind and marks the store dirty even when the number is the same.
void Settings::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    dirty_ = true;
}
bool Settings::setFloat(std::string_view key, float value) {
    // Tested before anything changes, so a refusal leaves the dirty mark alone too.
    if (!std::isfinite(value)) {
        EngineLog::error("settings: '" + std::string(key) + "' cannot store " +
                         (std::isnan(value) ? "NaN" : "an infinite value") +
                         "; the stored value is kept");
        return false;
    }
    values_[std::string(key)] = value;
    dirty_ = true;
    return true;
}
void Settings::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}
bool Settings::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}
void Settings::deleteKey(std::string_view key) {
    // Deleting an absent key causes no write.
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}
void Settings::deleteAll() {
    values_.clear();
    dirty_ = true;
}

// Kept in the store's own folder, since a rename is atomic only within one file system.
fs::path Settings::temporaryFile() const {
    fs::path t = file_;
    t += ".tmp";
    return t;
}

bool Settings::writeTemporary() {
    ordered_json values = ordered_json::object();
    // The map iterates in key order and ordered_json keeps insertion order, so equal values give
    // equal text. Each entry gets one member, the form readEntry accepts.
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            values[k] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            values[k] = {{"float", *f}};
        else
            values[k] = {{"string", std::get<std::string>(v)}};
    }
    // Texts that are not valid UTF-8 are written with replacement characters
    // rather than failing the whole store.
    std::string text = ordered_json{{"version", 1}, {"values", values}}.dump(
                           2, ' ', false, ordered_json::error_handler_t::replace) +
                       "\n";
    fs::path tmp = temporaryFile();
    // O_TRUNC empties a temporary file left by an interrupted run.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return writeFailed("cannot write " + tmp.string(), errno);
    size_t done = 0;
    // A write may take fewer bytes than asked: if 4096 of 5000 are stored, the next round starts
    // at 4096 with 904 left.
    while (done < text.size()) {
        ssize_t n = injectedFault_ ? (errno = injectedFault_, -1)
                                   : ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close and unlink can overwrite it. A zero return sets no
            // errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(tmp.c_str());
            return writeFailed("cannot write " + tmp.string(), error);
        }
        done += static_cast<size_t>(n);
    }
    // The bytes must be on disk before the rename; otherwise a power cut could leave the store's
    // name on an empty or partial file.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return writeFailed("cannot write " + tmp.string(), error);
    }
    // close can still deliver a late write error, so the file counts as written only after it
    // succeeds.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        return writeFailed("cannot write " + tmp.string(), error);
    }
    return true;
}

bool Settings::replaceWithTemporary() {
    if (::rename(temporaryFile().c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporaryFile().c_str());
        return writeFailed("cannot replace " + file_.string(), error);
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so a folder that cannot be synced does not make the write a
    // failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Returns false so that a failing step can return this call directly; flush decides whether the
// text is logged.
bool Settings::writeFailed(const std::string& what, int error) {
    lastError_ = what + ": " + std::strerror(error);
    return false;
}

bool Settings::write() {
    lastError_.clear();
    return writeTemporary() && replaceWithTemporary();
}

bool Settings::flush() {
    if (!dirty_ || file_.empty()) return true;
    if (!write()) {
        // Logs only on the change from working to failing. After a failed open the flag is already
        // set, so the first failed flush stays silent.
        if (!failing_)
            EngineLog::warning("settings: " + lastError_ +
                               "; the game goes on without saving until it can write again");
        failing_ = true;
        retryAt_ = std::chrono::steady_clock::now() + retryDelay_;
        return false;
    }
    if (failing_) EngineLog::info("settings: saving works again (" + file_.string() + ")");
    failing_ = false;
    // Cleared only after a successful write, so a failed flush leaves the changes due for the next
    // try.
    dirty_ = false;
    host::settingsStored();
    return true;
}

// With the default delay of 1000 ms, a call 400 ms after a failure returns false without touching
// the disk. A direct flush ignores the wait.
bool Settings::flushIfDue() {
    if (!dirty_) return true;
    if (failing_ && std::chrono::steady_clock::now() < retryAt_) return false;
    return flush();
}

}  // namespace engine
