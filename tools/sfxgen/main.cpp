// sfxgen: renders the game's sound clips.
//   sfxgen --all OUTDIR      every preset as OUTDIR/<name>.wav
//   sfxgen NAME FILE.wav     one preset
//   sfxgen --list            the preset names

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "sfxgen/Presets.h"
#include "sfxgen/Wav.h"

namespace {

// The result is the exit status for a bad command line, shared with an unknown preset; exceptions
// give 1.
int usage() {
    std::fprintf(stderr, "usage: sfxgen --all OUTDIR | sfxgen NAME FILE.wav | sfxgen --list\n");
    return 2;
}

// Prints only after writeWav returns, so a file that failed is not reported. The length is samples
// over rate: 22050 samples show as 0.500 s.
void write(const sfxgen::Sound& sound, const std::filesystem::path& path) {
    const auto samples = sfxgen::render(sound);
    sfxgen::writeWav(path, samples, sfxgen::kSampleRate);
    std::printf("%s  %.3f s\n", path.string().c_str(),
                static_cast<double>(samples.size()) / sfxgen::kSampleRate);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::string_view(argv[1]) == "--list") {
            for (const auto& s : sfxgen::gamePresets()) std::printf("%s\n", s.name.c_str());
            return 0;
        }
        if (argc == 3 && std::string_view(argv[1]) == "--all") {
            const std::filesystem::path dir = argv[2];
            // Makes missing parents too and accepts an existing directory; opening a file for
            // output would not create one.
            std::filesystem::create_directories(dir);
            // The first exception ends the loop, and files already written stay on disk.
            for (const auto& s : sfxgen::gamePresets()) write(s, dir / (s.name + ".wav"));
            return 0;
        }
        // A leading dash marks an option, so a mistyped one such as --al falls through to the
        // usage text instead of a preset lookup.
        if (argc == 3 && argv[1][0] != '-') {
            const sfxgen::Sound* s = sfxgen::findPreset(argv[1]);
            if (!s) {
                std::fprintf(stderr, "sfxgen: no preset named %s\n", argv[1]);
                return 2;
            }
            write(*s, argv[2]);
            return 0;
        }
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
}
