#include "CommandLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "Level.h"
#include "Picture.h"
#include "PictureFile.h"
#include "Preview.h"
#include "engine/JsonDepth.h"
#include "shapes/LevelLimits.h"

namespace {

using levelc::Json;

constexpr const char* kUsage =
    "usage:\n"
    "  levelc PICTURE -o OUTPUT.json [--preview PREVIEW.png] [--center-y Y] [--cell SIZE] "
    "[--name NAME]\n"
    "         [--min-pieces N] [--max-pieces N]   piece budget (default 300 to 3000): cells are\n"
    "         coarsened to stay within it, and a picture that cannot is refused\n"
    "         [--photo-method clusters|superpixels]   how a PNG or JPEG is split into regions\n"
    "         PICTURE is an SVG, PNG or JPEG file\n"
    "  levelc group LEVEL.json           group shapes by colour (0.08), materials kept by "
    "position\n"
    "  levelc save-materials LEVEL.json  copy group materials to the shapes' settings\n"
    "  levelc change-pos LEVEL.json [--half-height H] [--aspect A]   next corner (default 5.6889, "
    "0.5625)\n"
    "  levelc flip LEVEL.json            alternate the vertical orientation\n"
    "  levelc save-position LEVEL.json   save the current position as the level's position\n"
    "  levelc stats LEVEL.json           print records, pieces and colour groups\n"
    "  levelc preview LEVEL.json OUT.png [--size N]\n"
    "  levelc contact-sheet OUT.png PICTURE.png... [--columns N] [--thumb N]\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double toNumber(const std::string& flag, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !std::isfinite(d) || std::fabs(d) > 1e6)
        throw UsageError(flag + " needs a number, got \"" + v + "\"");
    return d;
}

int wholeNumber(const std::string& flag, const std::string& v, int low, int high) {
    const double d = toNumber(flag, v);
    if (d != std::floor(d) || d < low || d > high)
        throw UsageError(flag + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got \"" + v + "\"");
    return static_cast<int>(d);
}

Json readLevel(const std::string& path) {
    const std::vector<unsigned char> bytes =
        levelc::readPictureFile(path, LevelLimits::kMaxFileBytes);
    const std::string text(bytes.begin(), bytes.end());
    // The level model is copied and printed recursively; nothing real nests this deep.
    if (std::string deep = engine::jsonDepthError(text); !deep.empty())
        throw levelc::LevelError(path + ": not valid JSON: " + deep);
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw levelc::LevelError(path + ": not valid JSON: " + e.what());
    }
}

// Files written whole or not at all: each goes to a temporary file of its own
// (created exclusively, under a unique name, beside the target) and all are
// renamed into place only once every one is complete; any failure removes
// them. A target that exists and is not a regular file (a directory, a device,
// a FIFO, a link) is never replaced.
class Outputs {
  public:
    ~Outputs() {
        for (const Pending& p : pending_) ::unlink(p.temp.c_str());
    }

    void add(const std::string& path, const std::string& data) {
        add(path, std::vector<unsigned char>(data.begin(), data.end()));
    }
    void add(const std::string& path, const std::vector<unsigned char>& data) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            throw levelc::LevelError(path + ": " + kindOf(st.st_mode) + "; not replaced");
        std::string temp = path + ".XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) fail(path, "cannot create a file beside it");
        pending_.push_back({temp, path});
        // mkostemp makes the file private; a written level is as readable as
        // any file the user makes.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = errno;
                ::close(fd);
                errno = err;
                fail(path, "cannot write");
            }
            done += static_cast<size_t>(n);
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0) fail(path, "cannot write");
    }

    void commit() {
        for (size_t i = 0; i < pending_.size(); ++i) {
            if (::rename(pending_[i].temp.c_str(), pending_[i].target.c_str()) != 0) {
                const int err = errno;
                pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(i));
                errno = err;
                fail(pending_.front().target, "cannot replace");
            }
        }
        pending_.clear();
    }

  private:
    struct Pending {
        std::string temp, target;
    };

    static const char* kindOf(mode_t mode) {
        if (S_ISDIR(mode)) return "a directory";
        if (S_ISLNK(mode)) return "a symbolic link";
        if (S_ISFIFO(mode)) return "a FIFO";
        if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
        return "not a regular file";
    }
    [[noreturn]] static void fail(const std::string& path, const char* what) {
        throw levelc::LevelError(path + ": " + what + ": " + std::strerror(errno));
    }

    std::vector<Pending> pending_;
};

void writeLevel(const Json& level, const std::string& path) {
    Outputs out;
    out.add(path, level.dump() + "\n");
    out.commit();
}

int compile(const std::vector<std::string>& args) {
    std::string input, output, preview;
    levelc::PictureOptions opt;
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "-o") {
            output = value();
        } else if (a == "--preview") {
            preview = value();
        } else if (a == "--center-y") {
            opt.centerY = toNumber(a, value());
        } else if (a == "--cell") {
            const double c = toNumber(a, value());
            if (c < levelc::kMinCellWorld || c > levelc::kMaxCellWorld)
                throw UsageError("--cell must lie between " +
                                 std::to_string(levelc::kMinCellWorld) + " and " +
                                 std::to_string(levelc::kMaxCellWorld));
            opt.cellWorld = c;
        } else if (a == "--min-pieces" || a == "--max-pieces") {
            const double n = toNumber(a, value());
            if (n < 1 || n > LevelLimits::kMaxPieces || n != std::floor(n))
                throw UsageError(a + " needs a whole number from 1 to " +
                                 std::to_string(LevelLimits::kMaxPieces) +
                                 " (the most pieces a level may have)");
            (a == "--min-pieces" ? opt.minPieces : opt.maxPieces) = static_cast<int>(n);
        } else if (a == "--photo-method") {
            const std::string m = value();
            if (m == "clusters")
                opt.photoMethod = levelc::PhotoMethod::Clusters;
            else if (m == "superpixels")
                opt.photoMethod = levelc::PhotoMethod::Superpixels;
            else
                throw UsageError("--photo-method is clusters or superpixels, got \"" + m + "\"");
        } else if (a == "--name") {
            opt.name = value();
            named = true;
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (input.empty()) {
            input = a;
        } else {
            throw UsageError("unexpected argument " + a);
        }
    }
    if (input.empty() || output.empty())
        throw UsageError("an input picture and -o OUTPUT.json are needed");
    if (opt.minPieces > opt.maxPieces) throw UsageError("--min-pieces is above --max-pieces");
    if (!named) opt.name = "Level" + std::filesystem::path(output).stem().string();
    const levelc::PictureBytes file = levelc::readPicture(input);
    if (file.error) throw levelc::CompileError(file.error->kind, file.error->detail);
    const levelc::PictureResult r = levelc::compilePicture(file.bytes, input, opt);
    for (const std::string& w : r.warnings) std::cerr << "warning: " << w << "\n";
    if (r.error) throw levelc::CompileError(r.error->kind, r.error->detail);
    // Everything is made before anything is written.
    Outputs out;
    out.add(output, r.json + "\n");
    if (!preview.empty()) out.add(preview, levelc::previewPng(r.level));
    out.commit();
    const levelc::CompileStats& stats = r.stats;
    std::printf("%s: %d records, %d pieces, %d colour groups, cell %.3f, scaler %.4f\n",
                output.c_str(), stats.records, stats.pieces, stats.groups, stats.cellWorld,
                stats.scaler);
    if (r.format == levelc::ImageFormat::Png || r.format == levelc::ImageFormat::Jpeg)
        std::printf("%s: photo grid %dx%d, %d regions, mean colour error %.2f\n", output.c_str(),
                    r.photo.gridWidth, r.photo.gridHeight, r.photo.regions, r.photo.meanError);
    return 0;
}

int authoring(const std::string& op, const std::vector<std::string>& args) {
    std::string path;
    double halfHeight = 5.6889, aspect = 0.5625;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--half-height" && op == "change-pos") {
            halfHeight = toNumber(a, value());
        } else if (a == "--aspect" && op == "change-pos") {
            aspect = toNumber(a, value());
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else if (path.empty()) {
            path = a;
        } else {
            throw UsageError("unexpected argument " + a);
        }
    }
    if (path.empty()) throw UsageError(op + " needs a LEVEL.json");
    Json level = readLevel(path);
    try {
        if (op == "group") {
            levelc::groupByColor(level);
            std::printf("%s: %zu colour groups\n", path.c_str(),
                        levelc::importerOf(level)["matIntListPair"].size());
        } else if (op == "save-materials") {
            levelc::saveMaterials(level);
        } else if (op == "change-pos") {
            levelc::changePos(level, halfHeight, aspect);
            std::printf("%s: pos %d, position %s\n", path.c_str(),
                        levelc::importerOf(level)["pos"].get<int>(),
                        level["root"]["position"].dump().c_str());
        } else if (op == "flip") {
            levelc::flipPicture(level);
            std::printf("%s: flip %d, scale %s\n", path.c_str(),
                        levelc::importerOf(level)["flip"].get<int>(),
                        level["root"]["scale"].dump().c_str());
        } else if (op == "save-position") {
            levelc::savePosition(level);
            std::printf("%s: ObjectPositions %s\n", path.c_str(),
                        levelc::importerOf(level)["ObjectPositions"].dump().c_str());
        }
    } catch (const levelc::LevelError& e) {
        throw levelc::LevelError(path + ": " + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw levelc::LevelError(path + ": malformed level template: " + e.what());
    }
    writeLevel(level, path);
    return 0;
}

int run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const std::string op = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (op == "group" || op == "save-materials" || op == "change-pos" || op == "flip" ||
        op == "save-position")
        return authoring(op, rest);
    if (op == "stats") {
        if (rest.size() != 1) throw UsageError("stats needs one LEVEL.json");
        const Json level = readLevel(rest[0]);
        try {
            std::printf("%s: %zu records, %d pieces, %zu colour groups\n", rest[0].c_str(),
                        levelc::recordsOf(level).size(), levelc::countPieces(level),
                        levelc::importerOf(level).value("matIntListPair", Json::array()).size());
        } catch (const std::exception& e) {
            throw levelc::LevelError(rest[0] + ": " + e.what());
        }
        return 0;
    }
    if (op == "preview") {
        std::vector<std::string> pos;
        int size = 320;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--size") {
                if (i + 1 >= rest.size()) throw UsageError("--size needs a value");
                size = wholeNumber("--size", rest[++i], 16, 4096);
            } else {
                pos.push_back(rest[i]);
            }
        }
        if (pos.size() != 2) throw UsageError("preview needs LEVEL.json OUT.png");
        const Json level = readLevel(pos[0]);
        Outputs out;
        try {
            out.add(pos[1], levelc::previewPng(level, size));
        } catch (const nlohmann::json::exception& e) {
            throw levelc::LevelError(pos[0] + ": malformed level template: " + e.what());
        }
        out.commit();
        return 0;
    }
    if (op == "contact-sheet") {
        std::vector<std::string> pos;
        int columns = 12, thumb = 144;
        for (size_t i = 0; i < rest.size(); ++i) {
            if ((rest[i] == "--columns" || rest[i] == "--thumb") && i + 1 >= rest.size())
                throw UsageError(rest[i] + " needs a value");
            if (rest[i] == "--columns")
                columns = wholeNumber("--columns", rest[++i], 1, 64);
            else if (rest[i] == "--thumb")
                thumb = wholeNumber("--thumb", rest[++i], 16, 1024);
            else
                pos.push_back(rest[i]);
        }
        if (pos.size() < 2)
            throw UsageError("contact-sheet needs OUT.png and at least one picture");
        Outputs out;
        out.add(pos[0], levelc::contactSheetPng(
                            std::vector<std::string>(pos.begin() + 1, pos.end()), columns, thumb));
        out.commit();
        return 0;
    }
    return compile(args);
}

}  // namespace

int levelc::runCommandLine(const std::vector<std::string>& args) {
    try {
        return run(args);
    } catch (const UsageError& e) {
        std::cerr << "levelc: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const levelc::CompileError& e) {
        std::cerr << "levelc: error: " << e.what() << " [" << levelc::errorKindName(e.kind)
                  << "]\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "levelc: error: " << e.what() << "\n";
        return 1;
    }
}
