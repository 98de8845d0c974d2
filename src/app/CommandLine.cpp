#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "screens/ScreenPreview.h"

namespace app {

namespace {

// Reads a whole decimal number with both limits included. std::from_chars skips no leading spaces
// and accepts no plus sign, so " 5" and "+5" are refused.
long long toInt(const std::string& opt, const std::string& v, long long min, long long max) {
    long long out = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // Three kinds of bad input end here: ec is set for text without a number (also an empty one)
    // and for values too big for long long, p stops short of the end for "12x", and the limits
    // catch the rest, such as 114 where max is 113.
    if (ec != std::errc() || p != v.data() + v.size() || out < min || out > max)
        throw std::invalid_argument(opt + " expects a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max) + ", got '" + v + "'");
    return out;
}

// Both halves share the same limits. The split is at the first separator, so "1x2x3" becomes "1"
// and "2x3", and toInt then refuses the second half; a missing half, as in "x960", fails there
// too.
std::pair<long long, long long> toPair(const std::string& opt, const std::string& v, char sep,
                                       long long min, long long max) {
    auto at = v.find(sep);
    if (at == std::string::npos)
        throw std::invalid_argument(opt + " expects two numbers separated by '" +
                                    std::string(1, sep) + "', got '" + v + "'");
    // Braces evaluate their items from left to right, so when both halves are bad the message
    // names the first.
    return {toInt(opt, v.substr(0, at), min, max), toInt(opt, v.substr(at + 1), min, max)};
}

}  // namespace

std::string usageText() {
    return "usage: brisko [options]\n"
           "  --headless            no window and no audio device; fixed frame delta of 1/60 s\n"
           "  --frames N            quit after N frames\n"
           "  --seed N              seed of the random source\n"
           "  --data-dir DIR        where settings are stored (default: $XDG_DATA_HOME/brisko)\n"
           "  --assets DIR          the assets folder\n"
           "  --lang cn|en          language of the screens (default: the system language)\n"
           "  --size WxH            window size in pixels (default 540x960; a window opens at\n"
           "                        most 90% of the display's usable height)\n"
           "  --safe-area TOP,BOTTOM  unsafe insets at the top and bottom, in pixels\n"
           "  --input FILE          scripted pointer and key input, one JSON object per line\n"
           "  --events FILE         write the event log, one JSON object per line\n"
           "  --screenshot FILE     write the last rendered frame as PNG when the run ends\n"
           "  --platform desktop|phone-sim  desktop: no ads, no analytics sent (default);\n"
           "                        phone-sim: demo ad network and local analytics sinks\n"
           "  --ad-outcome close|fail|noload  force what the demo ad network does\n"
           "  --screen NAME         open a screen after start-up: home, levels, game, win, fail,\n"
           "                        settings, popup, pause, quit, gallery or pictures\n"
           "  --level N             start level N after start-up (1 to 113)\n"
           "  --import FILE         make a level of a picture (SVG, PNG or JPEG) after start-up\n"
           "                        and play it, as a file dropped on the window is\n"
           "  --balls N             N balls in play as each level starts, fired in a fan\n"
           "  --hold-balls N        N balls in play from each level's start to its end: every\n"
           "                        ball lost is replaced from the launcher (1 to 3000)\n"
           "  --autoplay            the built-in player plays (deterministic with --seed)\n"
           "  --soak-report FILE    with --autoplay: one line per finished level to FILE, moving "
           "on\n"
           "                        after a loss too; quits after --soak-levels levels (default "
           "1)\n"
           "  --soak-levels N       levels to play in report mode\n"
           "  --verbose             switch the framework log on\n"
           "  --help                show this text\n"
           "  --version             show the version\n";
}

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            // "--events --autoplay" forgot the file: the next option is not taken as one.
            if (args[i + 1].rfind("--", 0) == 0)
                throw std::invalid_argument(a + " needs a value, not the option '" + args[i + 1] +
                                            "' (a file of that name is ./" + args[i + 1] + ")");
            return args[++i];
        };
        if (a == "--headless")
            o.engine.headless = true;
        else if (a == "--frames")
            o.engine.frames = static_cast<int>(toInt(a, value(), 0, 100000000));
        else if (a == "--seed")
            o.engine.seed = static_cast<uint64_t>(toInt(a, value(), 0, INT64_MAX));
        else if (a == "--data-dir")
            o.engine.dataDir = value();
        else if (a == "--assets") {
            // Relative to the working directory, as any path on a command line; only
            // a run without --assets uses the built-in folder.
            const std::string dir = value();
            if (dir.empty()) throw std::invalid_argument("--assets needs a folder");
            std::error_code ec;
            o.engine.assets = std::filesystem::absolute(dir, ec);
            if (ec) throw std::invalid_argument("--assets: " + dir + ": " + ec.message());
        } else if (a == "--lang") {
            o.lang = value();
            if (o.lang != "cn" && o.lang != "en")
                throw std::invalid_argument("--lang expects cn or en, got '" + o.lang + "'");
        } else if (a == "--size") {
            auto [w, h] = toPair(a, value(), 'x', 64, 8192);
            o.engine.width = static_cast<int>(w);
            o.engine.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            auto [top, bottom] = toPair(a, value(), ',', 0, 4096);
            o.engine.safeTop = static_cast<int>(top);
            o.engine.safeBottom = static_cast<int>(bottom);
        } else if (a == "--input")
            o.engine.inputFile = value();
        else if (a == "--events")
            o.engine.eventsFile = value();
        else if (a == "--screenshot")
            o.engine.screenshot = value();
        else if (a == "--platform") {
            o.platform = value();
            if (o.platform != "desktop" && o.platform != "phone-sim")
                throw std::invalid_argument("--platform expects desktop or phone-sim, got '" +
                                            o.platform + "'");
        } else if (a == "--ad-outcome") {
            o.adOutcome = value();
            if (o.adOutcome != "close" && o.adOutcome != "fail" && o.adOutcome != "noload")
                throw std::invalid_argument("--ad-outcome expects close, fail or noload, got '" +
                                            o.adOutcome + "'");
        } else if (a == "--screen") {
            o.screen = value();
            ScreenPreview::check(o.screen);
        } else if (a == "--level")
            o.level = static_cast<int>(toInt(a, value(), 1, 113));
        else if (a == "--import")
            o.importFile = value();
        else if (a == "--balls")
            o.balls = static_cast<int>(toInt(a, value(), 1, 1000));
        else if (a == "--hold-balls") {
            o.balls = static_cast<int>(toInt(a, value(), 1, 3000));
            o.holdBalls = true;
        } else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--soak-report")
            o.autoplayReport = value();
        else if (a == "--soak-levels")
            o.autoplayLevels = static_cast<int>(toInt(a, value(), 1, 100000));
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else
            throw std::invalid_argument("unknown option '" + a + "'");
    }
    if (o.engine.safeTop + o.engine.safeBottom >= o.engine.height)
        throw std::invalid_argument("--safe-area leaves no room on a screen " +
                                    std::to_string(o.engine.height) + " pixels tall");
    return o;
}

std::string fileClash(const Options& o, const std::filesystem::path& dataDir) {
    namespace fs = std::filesystem;
    auto real = [](const fs::path& p) {
        std::error_code ec;
        fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
        return ec ? fs::absolute(p, ec).lexically_normal() : r;
    };
    const std::pair<const char*, fs::path> outputs[] = {
        {"--events", o.engine.eventsFile},
        {"--screenshot", o.engine.screenshot},
        {"--soak-report", o.autoplayReport},
    };
    const std::pair<std::string, fs::path> inputs[] = {
        {"the input script (--input)", o.engine.inputFile},
        {"the settings file", dataDir / "settings.json"},
        {"the data folder's lock", dataDir / ".lock"},
    };
    const fs::path assets = real(o.engine.assets);
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [option, file] = outputs[i];
        if (file.empty()) continue;
        const fs::path target = real(file);
        for (size_t k = i + 1; k < std::size(outputs); ++k)
            if (!outputs[k].second.empty() && real(outputs[k].second) == target)
                return std::string(option) + " and " + outputs[k].first + " name the same file " +
                       file.string();
        for (const auto& [what, input] : inputs)
            if (!input.empty() && real(input) == target)
                return std::string(option) + " " + file.string() + " is " + what +
                       ", which it would overwrite";
        const fs::path rel = target.lexically_relative(assets);
        if (!rel.empty() && *rel.begin() != "..")
            return std::string(option) + " " + file.string() + " is inside the assets folder " +
                   o.engine.assets.string() + ", which the game only reads";
    }
    return {};
}

}  // namespace app
