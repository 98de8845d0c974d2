/*
 * Tests the sound generator from encoded bytes up to whole presets. Output of encodeWav is read
 * back through small byte readers, envelopes and single voices are checked on their own, and
 * render is checked for the length and peak of a mix. A parameterised suite then renders the
 * sounds from gamePresets() under shared rules for length, level and quiet edges, and a last test
 * looks clips up by name.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sfxgen/Presets.h"
#include "sfxgen/Synth.h"
#include "sfxgen/Wav.h"

using namespace sfxgen;

namespace sfxgen {
// What ctest and failure messages show for a preset.
void PrintTo(const Sound& s, std::ostream* os) {
    *os << s.name;
}
}  // namespace sfxgen

namespace {

// The top byte is cast before its shift because a byte promotes to int, and 128 or more shifted by
// 24 does not fit a signed int. There is no bounds check, so at + 3 must be a valid index.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Samples follow the 44-byte header at two bytes each, so sample 3 starts at byte 50. The cast
// restores the sign: 0xC000 becomes -16384.
std::int16_t sample(const std::vector<std::uint8_t>& b, std::size_t i) {
    return static_cast<std::int16_t>(u16(b, 44 + 2 * i));
}
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

TEST(WavTest, HeaderDescribesSixteenBitMonoPcm) {
    const std::vector<float> samples{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f};
    const auto wav = encodeWav(samples, 44100);
    // This must stop the test on failure, since the readers below index without checks. Seven
    // samples give 44 + 14 = 58 bytes.
    ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
    EXPECT_EQ(tag(wav, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 58 - 8 = 50.
    EXPECT_EQ(u32(wav, 4), wav.size() - 8);
    EXPECT_EQ(tag(wav, 8), "WAVE");
    EXPECT_EQ(tag(wav, 12), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1u);  // PCM
    EXPECT_EQ(u16(wav, 22), 1u);  // mono
    EXPECT_EQ(u32(wav, 24), 44100u);
    // Bytes per second: 44100 samples of 2 bytes each.
    EXPECT_EQ(u32(wav, 28), 88200u);
    EXPECT_EQ(u16(wav, 32), 2u);
    EXPECT_EQ(u16(wav, 34), 16u);
    EXPECT_EQ(tag(wav, 36), "data");
    EXPECT_EQ(u32(wav, 40), 2 * samples.size());
    // Little-endian samples; anything beyond full scale is clamped, not wrapped.
    const std::int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};
    // The expected values fit a scale of 32767 with halves rounded away from zero: 0.5 gives
    // 16383.5, stored as 16384. The negative limit is -32767, so the range is symmetric.
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(sample(wav, i), expected[i]) << i;
}

TEST(EnvelopeTest, StartsAndEndsAtZeroAndFollowsItsStages) {
    const Envelope env{.attack = 0.01f, .decay = 0.02f, .sustain = 0.5f, .release = 0.1f};
    EXPECT_EQ(env.level(0.0f, 0.5f), 0.0f);
    EXPECT_EQ(env.level(0.5f, 0.5f), 0.0f);
    EXPECT_NEAR(env.level(0.01f, 0.5f), 1.0f, 1e-4f);
    // Attack and decay are over at 0.03 s and the release starts at 0.5 - 0.1 = 0.4 s, so 0.2 s
    // lies on the sustain level.
    EXPECT_NEAR(env.level(0.2f, 0.5f), 0.5f, 1e-4f);
    EXPECT_NEAR(env.level(0.45f, 0.5f), 0.25f, 1e-4f);  // half way through the release
    // A note shorter than its attack releases from the level it reached, with no jump.
    const Envelope slow{.attack = 0.2f, .decay = 0.1f, .sustain = 0.5f, .release = 0.05f};
    // The release starts at 0.1 - 0.05 = 0.05 s, when the attack has reached only 0.05 / 0.2 =
    // 0.25.
    EXPECT_NEAR(slow.level(0.05f, 0.1f), 0.25f, 1e-4f);
    EXPECT_LT(slow.level(0.06f, 0.1f), slow.level(0.05f, 0.1f));
}

TEST(SynthTest, EveryWaveformRendersItsLengthWithSilentEnds) {
    for (Waveform w :
         {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise}) {
        const Voice v{.wave = w, .duration = 0.25f, .freq = 440, .freqEnd = 880, .lowpass = 4000};
        const auto out = renderVoice(v, 7);
        // 0.25 s at 44100 Hz is 11025 steps, plus one sample so that the end point itself is
        // included.
        ASSERT_EQ(out.size(), 11025u + 1) << int(w);
        EXPECT_EQ(out.front(), 0.0f);
        EXPECT_EQ(out.back(), 0.0f);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << int(w);
        EXPECT_LE(peak, 1.2f) << int(w);
    }
}

TEST(SynthTest, MixLastsUntilTheLatestVoiceEndsAndIsNormalised) {
    Sound s{.name = "t", .peakDb = -6};
    s.voices = arpeggio({.duration = 0.1f, .freq = 300}, std::vector<float>{300, 400, 500}, 0.2f);
    for (auto& v : s.voices) v.gain = 3;  // loud voices must still come out at the peak asked
    const auto out = render(s);
    // Notes start at 0, 0.2 and 0.4 s and last 0.1 s, so the mix ends at 0.5 s.
    EXPECT_EQ(out.size(), std::size_t(std::lround(0.5 * kSampleRate)) + 1);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(20 * std::log10(peak), -6.0f, 0.01f);
    // A sound without voices gives an empty buffer, not a single silent sample.
    EXPECT_EQ(render(Sound{.name = "silent"}).size(), 0u);
}

class PresetTest : public testing::TestWithParam<Sound> {};

TEST_P(PresetTest, IsShortPeaksNearMinusThreeDbAndHasNoClicks) {
    const Sound& sound = GetParam();
    const auto out = render(sound);
    const double seconds = double(out.size()) / kSampleRate;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, sound.name == "CollisionAudio" ? 0.08 : 1.2);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    // -3 dB is a peak of about 0.708, so the 0.2 limit for the edges below is well under it.
    EXPECT_NEAR(20 * std::log10(peak), -3.0f, 0.05f);
    // Silent ends and no jump at the edges: the first and last millisecond stay quiet.
    EXPECT_EQ(out.front(), 0.0f);
    EXPECT_EQ(out.back(), 0.0f);
    for (std::size_t i = 0; i < 44; ++i) {
        EXPECT_LT(std::fabs(out[i]), 0.2f) << sound.name << " at " << i;
        EXPECT_LT(std::fabs(out[out.size() - 1 - i]), 0.2f) << sound.name << " at end-" << i;
    }
    EXPECT_EQ(render(sound), out);  // repeatable, noise included
}

// The sound's name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Game, PresetTest, testing::ValuesIn(gamePresets()),
                         [](const auto& param) { return param.param.name; });

TEST(PresetsTest, EveryClipTheGameLoadsHasAPreset) {
    for (const char* name : {"FireAudio", "FailAudio", "WinAudio", "CollisionAudio", "BarrierAudio",
                             "fx_lose_1", "LockedAudio"})
        EXPECT_NE(findPreset(name), nullptr) << name;
    EXPECT_EQ(findPreset("NoSuchClip"), nullptr);
}

}  // namespace
