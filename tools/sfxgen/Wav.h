#pragma once
// 16-bit PCM mono WAV files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace sfxgen {

// A canonical 44-byte RIFF header followed by the samples, each clamped to [-1, 1]
// and rounded to 16 bits.
std::vector<std::uint8_t> encodeWav(std::span<const float> samples, int sampleRate);

// Throws std::runtime_error when the file cannot be written completely.
void writeWav(const std::filesystem::path& path, std::span<const float> samples, int sampleRate);

}  // namespace sfxgen
