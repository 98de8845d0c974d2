#include "engine/Settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/OutputFile.h"
#include "engine/Resources.h"
#include "engine/host/Host.h"

namespace engine {

namespace fs = std::filesystem;
// Not ordered_json: its objects find members by a linear search, so a store of
// many thousand entries would take minutes to read or write. Entries are kept
// sorted by key either way.
using nlohmann::json;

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

Settings::~Settings() {
    releaseFolder();
}

void Settings::open(const fs::path& dir) {
    releaseFolder();
    file_ = dir / "settings.json";
    temporary_.clear();
    values_.clear();
    dirty_ = false;
    failing_ = false;
    shared_ = false;
    notSaving_.clear();
    retryAt_ = {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        // Nothing can be saved here; say it once and run on what is in memory.
        failing_ = true;
        EngineLog::warning("settings: the data folder " + dir.string() + " cannot be used (" +
                           ec.message() + "); the game goes on without saving");
        return;
    }
    lockProblem_.clear();
    if (!lockFolder(dir)) {
        shared_ = lockProblem_.empty();
        notSaving_ =
            shared_ ? "another game is running on the data folder " + dir.string() : lockProblem_;
        EngineLog::warning("settings: " + notSaving_ +
                           (shared_ ? "; this one reads its saved progress but saves nothing, "
                                      "so that the other game's progress is never overwritten"
                                    : "; whether another game saves here cannot be told, so "
                                      "this one goes on without saving"));
    } else {
        removeStaleTemporaries();
    }
    load();
}

namespace {

// The data folders this process holds, by the lock file's identity: stores of one
// process on one folder (tests open several) share the lock, they are one game.
struct HeldFolder {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    ~HeldFolder() {
        if (fd >= 0) ::close(fd);
    }
};
std::mutex g_heldMutex;
std::vector<std::weak_ptr<HeldFolder>>& heldFolders() {
    static std::vector<std::weak_ptr<HeldFolder>> held;
    return held;
}

}  // namespace

bool Settings::lockFolder(const fs::path& dir) {
    const fs::path lockFile = dir / ".lock";
    const int fd = ::open(lockFile.c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    // A folder where no file can be made is one where nothing can be written either:
    // the writes say so when they fail.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ENOSPC))
        return true;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A link, a folder or a FIFO in its place: whether another game saves here
        // cannot be told, so this one does not.
        if (fd >= 0) ::close(fd);
        std::error_code ec;
        lockProblem_ =
            lockFile.string() + " is " +
            (fs::is_symlink(fs::symlink_status(lockFile, ec)) ? std::string("a link")
                                                              : notRegularFile(lockFile)) +
            ", not the lock file the game makes";
        return false;
    }
    std::lock_guard guard(g_heldMutex);
    auto& held = heldFolders();
    for (auto it = held.begin(); it != held.end();) {
        auto folder = it->lock();
        if (!folder) {
            it = held.erase(it);
            continue;
        }
        if (folder->dev == st.st_dev && folder->ino == st.st_ino) {
            ::close(fd);
            lock_ = folder;
            return true;
        }
        ++it;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    auto folder = std::make_shared<HeldFolder>();
    folder->fd = fd;
    folder->dev = st.st_dev;
    folder->ino = st.st_ino;
    held.push_back(folder);
    lock_ = folder;
    return true;
}

void Settings::releaseFolder() {
    std::lock_guard guard(g_heldMutex);
    lock_.reset();
}

void Settings::removeStaleTemporaries() const {
    // Left by a game that ended between writing and replacing; only the game that
    // holds the folder writes here, so none of them is being written now.
    const std::string prefix = file_.filename().string() + OutputFile::kTemporaryInfix;
    std::error_code ec;
    for (auto it = fs::directory_iterator(file_.parent_path(), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) ::unlink(it->path().c_str());
    }
}

namespace {

// The value of one stored entry {"int": 3} / {"float": 0.5} / {"string": "x"}, or
// why it cannot be one.
template <typename Value>
std::optional<Value> readEntry(const json& entry, std::string& why) {
    if (!entry.is_object() || entry.size() != 1) {
        why = "not an object with one member";
        return std::nullopt;
    }
    auto [kind, v] = *entry.items().begin();
    if (kind == "int") {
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

// A name beside `file` that nothing has (not even a link) for keeping a damaged
// copy: F.corrupt, F.corrupt.1, ...
fs::path asideName(const fs::path& file, int& n) {
    std::error_code ec;
    for (;; ++n) {
        fs::path aside = file;
        aside += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) return aside;
    }
}

// Copies `file` to a new file `aside` made exclusively; errno on failure, 0 when done.
int copyExclusively(const fs::path& file, const fs::path& aside) {
    std::string bytes;
    try {
        bytes = readTextFile(file, Settings::kMaxFileBytes);
    } catch (const std::exception&) {
        return EIO;
    }
    const int fd =
        ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    size_t done = 0;
    int error = 0;
    while (done < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += static_cast<size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) ::unlink(aside.c_str());
    return error;
}

}  // namespace

void Settings::load() {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(file_, ec);
    if (!fs::exists(own)) return;
    std::string kind = notRegularFile(file_);
    if (kind.empty() && fs::is_symlink(own) && !fs::exists(file_, ec))
        kind = "a link to " + fs::read_symlink(file_, ec).string() + ", which does not exist";
    if (!kind.empty()) {
        // Not read (a FIFO would block, a device never ends) and not replaced: the
        // user made it so.
        failing_ = true;
        notSaving_ = file_.string() + " is " + kind + ", not a settings file";
        EngineLog::warning("settings: " + notSaving_ +
                           "; the game goes on without saving and leaves it as it is");
        return;
    }
    json data;
    try {
        const std::string text = readTextFile(file_, kMaxFileBytes);
        if (std::string deep = jsonDepthError(text); !deep.empty()) throw std::runtime_error(deep);
        data = json::parse(text);
    } catch (const std::bad_alloc&) {
        setAside("not enough memory to read it", false);
        return;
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
    setAside(std::to_string(bad) + (bad == 1 ? " damaged entry: " : " damaged entries: ") +
                 damaged + "; the other " + std::to_string(values_.size()) + " entries are kept",
             true);
    // The next flush writes the store without the damaged entries.
    dirty_ = true;
}

void Settings::setAside(const std::string& why, bool keepOriginal) {
    if (!notSaving_.empty()) {
        // The game that saves here keeps the copies; this one touches no file.
        EngineLog::error("settings: " + file_.string() + ": " + why + "; left as it is (" +
                         notSaving_ + ")");
        return;
    }
    int error = 0;
    fs::path aside;
    for (int n = 0, attempt = 0; attempt < 100; ++attempt, ++n) {
        aside = asideName(file_, n);
        if (keepOriginal)
            error = copyExclusively(file_, aside);
        else
            error = ::rename(file_.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (error != EEXIST) break;
    }
    host::settingsStored();
    if (error) {
        // What cannot be kept is not overwritten either: the file stays as it is.
        failing_ = true;
        notSaving_ = "the damaged settings file " + file_.string() + " cannot be kept aside (" +
                     std::strerror(error) + ")";
        EngineLog::error("settings: " + file_.string() + ": " + why +
                         "; it cannot be kept aside (" + std::strerror(error) +
                         "), so the game leaves it as it is and goes on " + "without saving");
        return;
    }
    if (keepOriginal)
        EngineLog::error("settings: " + file_.string() + ": " + why +
                         "; a copy of the original is kept as " + aside.string());
    else
        EngineLog::error("settings: " + file_.string() + " is unreadable (" + why +
                         "); moved aside to " + aside.string() + ", starting with empty settings");
}

template <typename T>
const T* Settings::typed(std::string_view key, const char* kind) {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (auto* v = std::get_if<T>(&it->second)) return v;
    static const char* const kinds[] = {"int", "float", "string"};
    const std::string stored = kinds[it->second.index()];
    const std::string name(key);
    values_.erase(it);
    setAside("1 damaged entry: '" + name + "' holds " + (stored == "int" ? "an " : "a ") + stored +
                 " where " + (std::string(kind) == "int" ? "an " : "a ") + kind +
                 " is read; it is dropped and the default used",
             true);
    dirty_ = true;
    return nullptr;
}

int Settings::getInt(std::string_view key, int def) {
    const int* v = typed<int>(key, "int");
    return v ? *v : def;
}

float Settings::getFloat(std::string_view key, float def) {
    const float* v = typed<float>(key, "float");
    return v ? *v : def;
}

std::string Settings::getString(std::string_view key, std::string_view def) {
    const std::string* v = typed<std::string>(key, "string");
    return v ? *v : std::string(def);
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

bool Settings::writeTemporary() {
    json values = json::object();
    for (auto& [k, v] : values_) {
        if (auto* i = std::get_if<int>(&v))
            values.emplace(k, json{{"int", *i}});
        else if (auto* f = std::get_if<float>(&v))
            values.emplace(k, json{{"float", *f}});
        else
            values.emplace(k, json{{"string", std::get<std::string>(v)}});
    }
    // Texts that are not valid UTF-8 are written with replacement characters
    // rather than failing the whole store. "version" comes first, as it always has.
    std::string inner = values.dump(2, ' ', false, json::error_handler_t::replace);
    std::string text = "{\n  \"version\": 1,\n  \"values\": ";
    text.reserve(inner.size() + inner.size() / 8 + 64);
    for (char c : inner) {
        text += c;
        if (c == '\n') text += "  ";
    }
    text += "\n}\n";
    // A name of its own, made here and now: never a file or a link someone else
    // put in its place.
    fs::path tmp;
    const int fd = OutputFile::createTemporary(file_, tmp);
    temporary_ = tmp;
    if (fd < 0) return writeFailed("cannot write " + tmp.string(), errno);
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = injectedFault_ ? (errno = injectedFault_, -1)
                                   : ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(tmp.c_str());
            return writeFailed("cannot write " + tmp.string(), error);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return writeFailed("cannot write " + tmp.string(), error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        return writeFailed("cannot write " + tmp.string(), error);
    }
    return true;
}

bool Settings::replaceWithTemporary() {
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        return writeFailed("cannot replace " + file_.string(), error);
    }
    // The rename itself reaches the disk with the folder.
    int dir = ::open(file_.parent_path().empty() ? "." : file_.parent_path().c_str(),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // Said once, when the store was opened.
    if (!notSaving_.empty()) return false;
    if (!write()) {
        if (!failing_)
            EngineLog::warning("settings: " + lastError_ +
                               "; the game goes on without saving until it can write again");
        failing_ = true;
        retryAt_ = std::chrono::steady_clock::now() + retryDelay_;
        return false;
    }
    if (failing_) EngineLog::info("settings: saving works again (" + file_.string() + ")");
    failing_ = false;
    dirty_ = false;
    host::settingsStored();
    return true;
}

bool Settings::flushIfDue() {
    if (!dirty_) return true;
    if (!notSaving_.empty()) return false;
    if (failing_ && std::chrono::steady_clock::now() < retryAt_) return false;
    return flush();
}

}  // namespace engine
