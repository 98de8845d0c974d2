// levelc: compiles SVG artwork into level templates, and runs the picture
// importer's authoring operations on existing templates.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Level.h"
#include "Preview.h"
#include "SvgDocument.h"
#include "engine/JsonDepth.h"

namespace {

using levelc::Json;

// run prints this for help or a bare call, and main prints it after a UsageError. The defaults in
// the text are typed by hand: 5.6889 and 0.5625 must match halfHeight and aspect in authoring.
constexpr const char* kUsage =
    "usage:\n"
    "  levelc INPUT.svg -o OUTPUT.json [--preview PICTURE.png] [--center-y Y] [--cell SIZE] "
    "[--name NAME]\n"
    "         [--min-pieces N] [--max-pieces N]   piece budget (default 300 to 3000): cells are\n"
    "         coarsened to stay within it, and a picture that cannot is refused\n"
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

// Separates a wrong command line from a failed job: main answers this type with the usage text and
// exit code 2, and other exceptions with code 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// strtod stops at the first character it cannot use, so a non-zero *end rejects "12px". An empty
// string leaves *end at zero and needs its own test, while "nan" and "inf" parse but fail
// isfinite. The 1e6 limit also keeps the callers' casts to int in range.
double toNumber(const std::string& flag, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !std::isfinite(d) || std::fabs(d) > 1e6)
        throw UsageError(flag + " needs a number, got \"" + v + "\"");
    return d;
}

// Loads the whole text first so that the depth check can run on it before the parser does. Open,
// depth and syntax failures leave as LevelError with the path in front, so callers need not add
// it.
Json readLevel(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw levelc::LevelError(path + ": cannot open file");
    std::stringstream text;
    text << in.rdbuf();
    // The level model is copied and printed recursively; nothing real nests this deep.
    if (std::string deep = engine::jsonDepthError(text.str()); !deep.empty())
        throw levelc::LevelError(path + ": not valid JSON: " + deep);
    try {
        return Json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        throw levelc::LevelError(path + ": not valid JSON: " + e.what());
    }
}

// Writes to a neighbour file, level.json.tmp for level.json, and renames it over the target at the
// end. authoring overwrites its own input through here, so an exception before the rename must
// leave the old level in place.
void writeLevel(const Json& level, const std::string& path) {
    const std::filesystem::path p(path);
    const std::filesystem::path tmp = p.string() + ".tmp";
    {
        // The enclosing block ends the stream's life, which flushes and closes the file before the
        // rename moves it.
        std::ofstream out(tmp);
        if (!out) throw levelc::LevelError(path + ": cannot write file");
        out << level.dump() << "\n";
        if (!out) throw levelc::LevelError(path + ": write failed");
    }
    std::filesystem::rename(tmp, p);
}

// Takes the full argument list, as this mode has no command word; the input may stand before,
// between or after the options.
int compile(const std::vector<std::string>& args) {
    std::string input, output, preview;
    levelc::CompileOptions opt;
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i on to the option's value, so the loop's own ++i then passes it. The value is
        // taken whatever it looks like, which lets --center-y -2 work although -2 starts with a
        // dash.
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
            // toNumber yields a double, so a fraction such as 2.5 has to be refused here; after
            // these tests the cast to int is exact.
            const double n = toNumber(a, value());
            if (n < 1 || n > 100000 || n != std::floor(n))
                throw UsageError(a + " needs a whole number from 1 to 100000");
            (a == "--min-pieces" ? opt.minPieces : opt.maxPieces) = static_cast<int>(n);
        } else if (a == "--name") {
            opt.name = value();
            named = true;
        } else if (!a.empty() && a[0] == '-') {
            // Tested after the known flags, so a misspelt option is reported and not taken for the
            // input file.
            throw UsageError("unknown option " + a);
        } else if (input.empty()) {
            input = a;
        } else {
            throw UsageError("unexpected argument " + a);
        }
    }
    if (input.empty() || output.empty())
        throw UsageError("an input SVG and -o OUTPUT.json are needed");
    // Waits until the loop ends because the two flags may come in either order. Defaults count
    // too: with the maximum of 3000 from the usage text, --min-pieces 4000 alone is refused.
    if (opt.minPieces > opt.maxPieces) throw UsageError("--min-pieces is above --max-pieces");
    // An output of out/12.json has the stem 12 and gives the name Level12. named keeps this from
    // replacing a name given by flag.
    if (!named) opt.name = "Level" + std::filesystem::path(output).stem().string();
    const levelc::Artwork art = levelc::readSvgFile(input);
    for (const std::string& w : art.warnings) std::cerr << "warning: " << w << "\n";
    levelc::CompileStats stats;
    Json level;
    try {
        level = levelc::compileLevel(art, opt, &stats);
    } catch (const levelc::LevelError& e) {
        throw levelc::LevelError(input + ": " + e.what());
    }
    for (const std::string& w : stats.warnings)
        std::cerr << "warning: " << input << ": " << w << "\n";
    // Written before the preview, so a failing preview still leaves the finished level on disk.
    writeLevel(level, output);
    if (!preview.empty()) levelc::renderPreview(level, preview);
    std::printf("%s: %d records, %d pieces, %d colour groups, cell %.3f, scaler %.4f\n",
                output.c_str(), stats.records, stats.pieces, stats.groups, stats.cellWorld,
                stats.scaler);
    return 0;
}

// Edits one template in place: read, change the JSON, write back to the same path. An exception
// from the operation skips the write, so the file stays as it was. run passes only the five names
// handled here; a name added there needs a branch here too, or the file is rewritten without a
// change.
int authoring(const std::string& op, const std::vector<std::string>& args) {
    std::string path;
    double halfHeight = 5.6889, aspect = 0.5625;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        // The op test is part of the condition so that flip with --aspect, for example, falls
        // through to the unknown option error.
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

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help that was asked for is a success, on stdout with code 0; a bare call is a usage mistake,
    // on stderr with code 2.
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
        // Stays outside the try because readLevel's errors already carry the path, which the
        // handler below would add again.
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
            // A --size with nothing after it lands in pos among the file names, so the count test
            // below refuses it: a.json b.png --size makes three entries. An unknown flag beside
            // two file names ends the same way.
            if (rest[i] == "--size" && i + 1 < rest.size())
                size = static_cast<int>(toNumber("--size", rest[++i]));
            else
                pos.push_back(rest[i]);
        }
        if (pos.size() != 2 || size < 16) throw UsageError("preview needs LEVEL.json OUT.png");
        const Json level = readLevel(pos[0]);
        try {
            levelc::renderPreview(level, pos[1], size);
        } catch (const nlohmann::json::exception& e) {
            throw levelc::LevelError(pos[0] + ": malformed level template: " + e.what());
        }
        return 0;
    }
    if (op == "contact-sheet") {
        std::vector<std::string> pos;
        int columns = 12, thumb = 144;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--columns" && i + 1 < rest.size())
                columns = static_cast<int>(toNumber("--columns", rest[++i]));
            else if (rest[i] == "--thumb" && i + 1 < rest.size())
                thumb = static_cast<int>(toNumber("--thumb", rest[++i]));
            else
                pos.push_back(rest[i]);
        }
        if (pos.size() < 2 || thumb < 16)
            throw UsageError("contact-sheet needs OUT.png and at least one picture");
        levelc::renderContactSheet(std::vector<std::string>(pos.begin() + 1, pos.end()), pos[0],
                                   columns, thumb);
        return 0;
    }
    // No command word matched, so the full list, not rest, goes to compile. A misspelt command
    // ends there too: with grop level.json, grop becomes the input and level.json is an unexpected
    // argument.
    return compile(args);
}

}  // namespace

// UsageError derives from std::runtime_error, so its handler must come first, or the
// std::exception one would take it and exit with 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "levelc: " << e.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "levelc: error: " << e.what() << "\n";
        return 1;
    }
}
