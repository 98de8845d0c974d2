#pragma once
// Settings: the stored key-value settings (int, float, string), kept in one JSON
// file under the data directory. Writes go to a temporary file that replaces the
// old one atomically, so a crash or a full disk never leaves a half-written file;
// a file that cannot be read is set aside (renamed) with an error line and the
// game starts with empty settings.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Settings {
  public:
    static Settings& instance();

    // Opens (or creates) the store in `dir`; reads the file if there is one.
    void open(const std::filesystem::path& dir);
    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the store if it changed. Returns false (with an error line) when the
    // file could not be written; the old file is then still intact.
    bool flush();
    bool dirty() const { return dirty_; }

    // The two halves of flush, for tests of a crash in between.
    bool writeTemporary();
    bool replaceWithTemporary();
    std::filesystem::path temporaryFile() const;

  private:
    using Value = std::variant<int, float, std::string>;
    void load();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

// The user's data directory: $XDG_DATA_HOME/brisko, or ~/.local/share/brisko.
std::filesystem::path defaultDataDirectory();

}  // namespace engine
