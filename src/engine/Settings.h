#pragma once
// Settings: the stored key-value settings (int, float, string), kept in one JSON
// file under the data directory. Writes go to a temporary file that replaces the
// old one atomically, so a crash or a full disk never leaves a half-written file.
// A file that cannot be read at all is set aside (renamed) with an error line and
// the game starts with empty settings; a readable file with damaged entries keeps
// every good entry, drops the damaged ones and leaves a copy of the original
// beside it. A store that cannot be written (a read-only or full disk, a data path
// that is a file) says so once, keeps the values in memory and says so again only
// when saving works again.
//
// One game saves into a data folder at a time: the first to open it holds a lock
// on it (released by the system when that process ends, however it ends); a
// second game on the same folder reads the values but never writes, so what the
// first one stores is never overwritten with older progress. Temporary files
// have a name of their own, are created exclusively and never through a link.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Settings {
  public:
    static Settings& instance();

    // Bytes a settings file may have; a bigger one is unreadable (set aside).
    static constexpr std::size_t kMaxFileBytes = 16u << 20;

    // Opens (or creates) the store in `dir`; reads the file if there is one.
    void open(const std::filesystem::path& dir);
    const std::filesystem::path& file() const { return file_; }

    // A value stored as another kind than the one read ("Level": {"float": 20.5}
    // read as an int) is a damaged entry: it is reported, dropped and a copy of
    // the original file is kept, as for the damaged entries found on loading; the
    // default is returned.
    int getInt(std::string_view key, int def = 0);
    float getFloat(std::string_view key, float def = 0);
    std::string getString(std::string_view key, std::string_view def = {});
    void setInt(std::string_view key, int value);
    // Infinity and NaN have no JSON form: they are refused (false, an error line)
    // and the stored value stays as it was.
    bool setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store if it changed. Returns false when the file could not be
    // written; the old file is then still intact. The first failure logs a warning
    // naming the file and the cause; later ones are silent until a write succeeds
    // again, which is logged once too.
    bool flush();
    bool dirty() const { return dirty_; }
    // flush for the frame loop: after a failure it waits `retryDelay` between tries.
    bool flushIfDue();
    // Whether the last write attempt failed (the game is running without saving).
    bool failing() const { return failing_; }
    void setRetryDelay(std::chrono::milliseconds delay) { retryDelay_ = delay; }

    // Why this store does not save for the whole run (another game holds the data
    // folder, the settings path is no regular file), or empty when it saves.
    const std::string& notSaving() const { return notSaving_; }
    // Whether another game holds the data folder.
    bool sharedWithAnotherGame() const { return shared_; }

    // Test hook: every write fails with this errno value (0: writes work normally).
    void injectWriteFault(int error) { injectedFault_ = error; }

    // The two halves of flush, for tests of a crash in between. Neither logs; a
    // failure leaves the old file as it was and removes the temporary one.
    bool writeTemporary();
    bool replaceWithTemporary();
    // The temporary file of the last write (a new name each time).
    std::filesystem::path temporaryFile() const { return temporary_; }

    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

  private:
    using Value = std::variant<int, float, std::string>;
    void load();
    void setAside(const std::string& why, bool keepOriginal);
    bool writeFailed(const std::string& what, int error);
    bool write();
    bool lockFolder(const std::filesystem::path& dir);
    void releaseFolder();
    void removeStaleTemporaries() const;
    // A value read as another kind than the one stored is a damaged entry.
    template <typename T>
    const T* typed(std::string_view key, const char* kind);

    std::filesystem::path file_;
    std::filesystem::path temporary_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool failing_ = false;
    std::chrono::steady_clock::time_point retryAt_{};
    std::chrono::milliseconds retryDelay_{1000};
    int injectedFault_ = 0;
    std::string lastError_;
    std::string notSaving_;
    std::string lockProblem_;
    bool shared_ = false;
    // The lock on the data folder held by this store (see lockFolder).
    std::shared_ptr<void> lock_;
};

// The user's data directory: $XDG_DATA_HOME/brisko, or ~/.local/share/brisko.
std::filesystem::path defaultDataDirectory();

}  // namespace engine
