#include "gameplay/PlayerPictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/OutputFile.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/host/Host.h"
#include "shapes/LevelCheck.h"
#include "shapes/LevelLimits.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "picture-";
constexpr const char* kSuffix = ".json";
constexpr const char* kBestKey = "PictureBest_";
constexpr const char* kStarsKey = "PictureStars_";
// The highest serial given out so far, so that a deleted picture's id is never reused.
constexpr const char* kSerialKey = "PictureSerial";
constexpr int kFormat = 1;

// The level flow's keys for pictures: one per picture and run, below every file number.
int nextKey() {
    static int key = 0;
    return --key;
}

bool isPictureFile(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.size() > std::strlen(kPrefix) + std::strlen(kSuffix) &&
           name.rfind(kPrefix, 0) == 0 &&
           name.compare(name.size() - std::strlen(kSuffix), std::string::npos, kSuffix) == 0;
}

// Reads at most `most` bytes of a regular file (a link to one too), never blocking
// on a FIFO or a device planted in the folder; false with why.
bool readBounded(const fs::path& file, std::size_t most, bool firstLineOnly, std::string& out,
                 std::string& why) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    out.clear();
    char buffer[65536];
    while (out.size() <= most) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (firstLineOnly && out.find('\n') != std::string::npos) break;
    }
    ::close(fd);
    if (firstLineOnly) {
        const auto end = out.find('\n');
        if (end == std::string::npos || end > most) {
            why = "its first line is missing or longer than " + std::to_string(most) + " bytes";
            return false;
        }
        out.resize(end);
    } else if (out.size() > most) {
        why = "larger than " + std::to_string(most) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

PlayerPictures& PlayerPictures::instance() {
    static PlayerPictures store;
    return store;
}

fs::path PlayerPictures::Folder() const {
    const fs::path settings = engine::Settings::instance().file();
    if (settings.empty()) return {};
    return settings.parent_path() / kFolder;
}

const std::vector<std::shared_ptr<const PlayerPicture>>& PlayerPictures::All() {
    if (!scanned_ || scannedFolder_ != Folder()) scan();
    return all_;
}

void PlayerPictures::Reload() {
    scanned_ = false;
}

std::shared_ptr<const PlayerPicture> PlayerPictures::Find(const std::string& id) {
    for (const auto& p : All())
        if (p->id == id) return p;
    return nullptr;
}

std::vector<std::string> PlayerPictures::TakeDamaged() {
    All();
    std::vector<std::string> out;
    out.swap(damaged_);
    return out;
}

std::string PlayerPictures::Header(const PlayerPicture& p) {
    nlohmann::ordered_json h = {{"format", kFormat},  {"name", p.name}, {"serial", p.serial},
                                {"groups", p.groups}, {"gate", p.gate}, {"par", p.par},
                                {"pieces", p.pieces}};
    return h.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PlayerPicture PlayerPictures::ParseHeader(const std::string& line, const std::string& id) {
    const engine::Json h = engine::Json::parse(line);
    if (!h.is_object()) throw std::runtime_error("its first line is not a JSON object");
    auto field = [&](const char* key) -> const engine::Json& {
        auto it = h.find(key);
        if (it == h.end()) throw std::runtime_error(std::string("field '") + key + "' is missing");
        return *it;
    };
    auto number = [&](const char* key, double lo, double hi) {
        const engine::Json& v = field(key);
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
            throw std::runtime_error(std::string("field '") + key + "' is not a number from " +
                                     std::to_string(lo) + " to " + std::to_string(hi));
        return v.get<double>();
    };
    if (number("format", 1, 1e9) != kFormat)
        throw std::runtime_error("field 'format' is not " + std::to_string(kFormat));
    PlayerPicture p;
    p.id = id;
    const engine::Json& name = field("name");
    if (!name.is_string() || name.get<std::string>().empty() ||
        name.get<std::string>().size() > 255)
        throw std::runtime_error("field 'name' is not a file name");
    p.name = name.get<std::string>();
    p.serial = static_cast<int>(number("serial", 1, 1e9));
    p.groups = static_cast<int>(number("groups", 1, LevelLimits::kMaxPieces));
    p.gate = static_cast<float>(number("gate", 0, 1000));
    p.par = static_cast<float>(number("par", 0, 86400));
    p.pieces = static_cast<int>(number("pieces", 1, LevelLimits::kMaxPieces));
    return p;
}

void PlayerPictures::scan() {
    scanned_ = true;
    scannedFolder_ = Folder();
    all_.clear();
    if (scannedFolder_.empty()) return;
    std::error_code ec;
    // What a game killed while writing left behind goes; only the game that saves
    // into this folder may, as the other's file may be on its way.
    const bool saving = engine::Settings::instance().notSaving().empty();
    std::vector<fs::path> files;
    for (fs::directory_iterator it(scannedFolder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const std::string name = p.filename().string();
        if (saving && name.rfind(kPrefix, 0) == 0 &&
            name.find(engine::OutputFile::kTemporaryInfix) != std::string::npos) {
            std::error_code gone;
            if (fs::is_regular_file(fs::symlink_status(p, gone))) fs::remove(p, gone);
            continue;
        }
        if (isPictureFile(p)) files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string line, why;
        const std::string id = file.stem().string();
        try {
            if (!readBounded(file, kMaxHeaderBytes, true, line, why)) throw std::runtime_error(why);
            auto picture = std::make_shared<PlayerPicture>(ParseHeader(line, id));
            picture->key = nextKey();
            all_.push_back(std::move(picture));
        } catch (const std::exception& e) {
            setAside(file, e.what());
        }
    }
    std::stable_sort(all_.begin(), all_.end(),
                     [](const auto& a, const auto& b) { return a->serial > b->serial; });
    if (static_cast<int>(all_.size()) > kMax)
        engine::EngineLog::warning(scannedFolder_.string() + " holds " +
                                   std::to_string(all_.size()) + " pictures, more than " +
                                   std::to_string(kMax) + "; every one of them is listed");
}

void PlayerPictures::setAside(const fs::path& file, const std::string& why) {
    engine::EngineLog::error("picture file " + file.string() + " cannot be read (" + why +
                             "); it is set aside as " + file.filename().string() + ".corrupt");
    engine::EventLog::write("picture", "damaged",
                            {{"file", file.filename().string()}, {"error", why}});
    damaged_.push_back(file.filename().string());
    if (!engine::Settings::instance().notSaving().empty()) return;
    std::error_code ec;
    fs::path aside = file;
    aside += ".corrupt";
    fs::rename(file, aside, ec);
    if (ec) engine::EngineLog::warning("cannot set " + file.string() + " aside: " + ec.message());
    engine::host::settingsStored();
}

int PlayerPictures::nextSerial() const {
    int serial = engine::Settings::instance().getInt(kSerialKey, 0);
    for (const auto& p : all_) serial = std::max(serial, p->serial);
    return serial + 1;
}

std::shared_ptr<const PlayerPicture> PlayerPictures::Add(PlayerPicture picture,
                                                         const std::string& level,
                                                         std::string& error) {
    All();
    if (Full()) {
        error = "there are " + std::to_string(kMax) + " pictures already";
        return nullptr;
    }
    auto& settings = engine::Settings::instance();
    if (!settings.notSaving().empty()) {
        error = settings.notSaving();
        return nullptr;
    }
    const fs::path folder = Folder();
    if (folder.empty()) {
        error = "there is no data folder";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    picture.serial = nextSerial();
    fs::path target;
    // A name no file has: a picture is never written over another, nor through a link.
    for (;; ++picture.serial) {
        char id[32];
        std::snprintf(id, sizeof id, "%s%04d", kPrefix, picture.serial);
        picture.id = id;
        target = folder / (picture.id + kSuffix);
        std::error_code exists;
        if (!fs::exists(fs::symlink_status(target, exists))) {
            fs::path aside = target;
            aside += ".corrupt";
            if (!fs::exists(fs::symlink_status(aside, exists))) break;
        }
    }
    fs::path temporary;
    const int fd = engine::OutputFile::createTemporary(target, temporary);
    if (fd < 0) {
        error = "cannot write " + target.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::string bytes = Header(picture) + "\n" + level + "\n";
    bool ok = true;
    int cause = 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            cause = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        ok = false;
        cause = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        cause = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = "cannot write " + target.string() + ": " + std::strerror(cause);
        return nullptr;
    }
    settings.setInt(kSerialKey, picture.serial);
    engine::host::settingsStored();
    picture.key = nextKey();
    auto stored = std::make_shared<const PlayerPicture>(std::move(picture));
    all_.insert(all_.begin(), stored);
    return stored;
}

bool PlayerPictures::Remove(const std::string& id, std::string& error) {
    auto found = std::find_if(all_.begin(), all_.end(), [&](const auto& p) { return p->id == id; });
    if (found == all_.end()) {
        error = "no picture " + id;
        return false;
    }
    auto& settings = engine::Settings::instance();
    if (!settings.notSaving().empty()) {
        error = settings.notSaving();
        return false;
    }
    const fs::path file = Folder() / (id + kSuffix);
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        error = "cannot remove " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    all_.erase(found);
    settings.deleteKey(kBestKey + id);
    settings.deleteKey(kStarsKey + id);
    engine::host::settingsStored();
    return true;
}

std::shared_ptr<const engine::Template> PlayerPictures::Level(const PlayerPicture& picture,
                                                              std::string& error) {
    const fs::path file = Folder() / (picture.id + kSuffix);
    std::string bytes, why;
    std::shared_ptr<const engine::Template> level;
    try {
        if (!readBounded(file, kMaxHeaderBytes + LevelLimits::kMaxFileBytes, false, bytes, why))
            throw std::runtime_error(why);
        const auto end = bytes.find('\n');
        if (end == std::string::npos) throw std::runtime_error("it has no level");
        engine::Json json = engine::Json::parse(bytes.begin() + static_cast<long>(end) + 1,
                                                bytes.end(), nullptr, false);
        if (json.is_discarded()) throw std::runtime_error("its level is not valid JSON");
        if (std::string over = LevelCheck::budgetError(json); !over.empty())
            throw std::runtime_error(over);
        level = engine::Template::fromJson(std::move(json), file.string());
    } catch (const std::exception& e) {
        error = picture.name + " (" + file.filename().string() + "): " + e.what();
        // Not found at all is a picture deleted meanwhile, not a damaged one.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(file, ec))) {
            setAside(file, e.what());
            all_.erase(std::remove_if(all_.begin(), all_.end(),
                                      [&](const auto& p) { return p->id == picture.id; }),
                       all_.end());
        }
        return nullptr;
    }
    return level;
}

int PlayerPictures::Best(const std::string& id) {
    return std::clamp(engine::Settings::instance().getInt(kBestKey + id, 0), 0, 100);
}

int PlayerPictures::Stars(const std::string& id) {
    auto& settings = engine::Settings::instance();
    if (!settings.hasKey(kStarsKey + id)) return -1;
    return std::clamp(settings.getInt(kStarsKey + id, -1), -1, 3);
}

void PlayerPictures::Record(const std::string& id, int percent, int stars) {
    auto& settings = engine::Settings::instance();
    percent = std::clamp(percent, 0, 100);
    if (percent > Best(id)) settings.setInt(kBestKey + id, percent);
    if (stars >= 0 && stars > Stars(id)) settings.setInt(kStarsKey + id, std::min(stars, 3));
}
