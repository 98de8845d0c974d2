/*
 * Turns float samples into a mono 16-bit WAV image in memory, then saves that image with a single
 * write. The put helpers append fields to a growing byte vector, so the order of calls in
 * encodeWav is the file layout.
 */
#include "sfxgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfxgen {
namespace {

// Shifting puts the lowest byte first whatever the host's byte order, as RIFF needs: 44100
// (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The array reference rejects a tag of any other length at compile time; the closing zero is not
// written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encodeWav(std::span<const float> samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field, so 8 of the 44 header bytes are left out: 100 samples give
    // 200 data bytes and 236 here.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);  // PCM format chunk size
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    put16(out, 2);                                           // bytes per frame
    put16(out, 16);                                          // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // Symmetric range: -32768 would be the one value with no positive twin.
        const long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Negative values go out as two's complement: -1.0 becomes -32767, stored as 01 80.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return out;
}

void writeWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate) {
    const std::vector<std::uint8_t> bytes = encodeWav(samples, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so an error that appears only then is still caught by the
    // test below, as is a failed open.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace sfxgen
