#pragma once
// PlayerPictures: the player's own pictures made into levels, kept in the data
// folder beside the settings ("pictures/picture-0001.json" and on), up to kMax.
//
// A picture file is two lines of JSON: what the section lists (the name it was
// dropped as, its order, how it plays: groups, gate factor, par, pieces), then the
// level template itself, so listing a hundred pictures reads only their first
// lines. Each file is written whole under a temporary name of its own and then
// takes its name, so a crash or a full disk leaves the picture in or out, never
// half; a file that cannot be read is set aside (".corrupt") and reported, and
// costs only itself. The progress of each picture (its best share revealed, its
// stars once won) is kept in the settings under the picture's id, one entry each.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Reflection.h"

namespace engine {
class Template;
}

struct PlayerPicture {
    std::string id;    // the file's stem, "picture-0007"
    std::string name;  // the file name it was dropped as, no folders
    int serial = 0;    // order of import: a later one is newer
    int groups = 0;
    float gate = 0;  // the gate factor in percent points, as BeatLevelConfig's pro
    float par = 0;   // seconds, 0: judged on its losses alone
    int pieces = 0;
    // The level flow's key for it (below 0, one per picture and run; see PictureSource).
    int key = 0;
};

class PlayerPictures {
  public:
    static constexpr int kMax = 100;
    static constexpr const char* kFolder = "pictures";
    // Bytes of a picture file's first line at most; a longer one is damaged.
    static constexpr std::size_t kMaxHeaderBytes = 8192;

    static PlayerPictures& instance();

    // The folder beside the settings file (empty when the settings have no file).
    std::filesystem::path Folder() const;
    // The stored pictures, newest first; the folder is read the first time and again
    // after Reload.
    const std::vector<std::shared_ptr<const PlayerPicture>>& All();
    void Reload();
    bool Full() { return static_cast<int>(All().size()) >= kMax; }
    std::shared_ptr<const PlayerPicture> Find(const std::string& id);
    // Files found damaged (and set aside) since the section last asked, by name.
    std::vector<std::string> TakeDamaged();

    // Keeps a new picture: `level` is the level template's JSON on one line. The
    // stored picture, or null with why in `error` (full, not saving, a write failed:
    // nothing is then left behind).
    std::shared_ptr<const PlayerPicture> Add(PlayerPicture picture, const std::string& level,
                                             std::string& error);
    // Removes a picture's file and its progress; false with why in `error`.
    bool Remove(const std::string& id, std::string& error);
    // Reads a picture's level template, checked against the level limits; null with
    // why in `error` (the file is then set aside as damaged).
    std::shared_ptr<const engine::Template> Level(const PlayerPicture& picture, std::string& error);

    // ---- progress, in the settings
    // The best share revealed in whole percent (0 when never played).
    static int Best(const std::string& id);
    // The best stars once won (0 to 3), or -1 when never won.
    static int Stars(const std::string& id);
    static bool Won(const std::string& id) { return Stars(id) >= 0; }
    // Keeps `percent` revealed unless more was; with `stars` >= 0 a win too.
    static void Record(const std::string& id, int percent, int stars);

    // The first line of a picture file, and back (throws on a damaged one).
    static std::string Header(const PlayerPicture& p);
    static PlayerPicture ParseHeader(const std::string& line, const std::string& id);

  private:
    void scan();
    void setAside(const std::filesystem::path& file, const std::string& why);
    int nextSerial() const;

    bool scanned_ = false;
    std::filesystem::path scannedFolder_;
    std::vector<std::shared_ptr<const PlayerPicture>> all_;
    std::vector<std::string> damaged_;
};
