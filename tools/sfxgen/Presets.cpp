/*
 * Describes the game's sound clips as layered Voices, each with a waveform, a pitch or pitch
 * slide, a gain and an envelope; times are in seconds and pitches in hertz. One builder function
 * per clip returns a Sound, and gamePresets calls them once and keeps the list that findPreset
 * searches. No samples are made here: render in Synth.cpp mixes a Sound's voices and scales the
 * sum to a peak, so the gains set the balance between voices, not the loudness of the clip.
 */
#include "sfxgen/Presets.h"

#include <array>

namespace sfxgen {
namespace {

// Equal-tempered pitches used below.
constexpr float C5 = 523.25f, E5 = 659.26f, G5 = 783.99f, A5 = 880.00f, C6 = 1046.50f,
                D6 = 1174.66f, E6 = 1318.51f, G6 = 1567.98f, A6 = 1760.00f, C7 = 2093.00f;
constexpr float G4 = 392.00f, Fs4 = 369.99f, F4 = 349.23f, E4 = 329.63f, Ds4 = 311.13f,
                A4 = 440.00f;

// Keeps the order, which matters because render seeds each voice by its place in the list: a voice
// put in front of a noise voice changes its noise.
void add(Sound& s, const std::vector<Voice>& voices) {
    s.voices.insert(s.voices.end(), voices.begin(), voices.end());
}

// Launch: a bright pluck that drops in pitch, with a short sine body under it.
Sound fire() {
    Sound s{.name = "FireAudio"};
    s.voices.push_back(
        {.wave = Waveform::Square,
         .duration = 0.14f,
         .freq = 1500,
         .freqEnd = 420,
         .gain = 0.45f,
         .lowpass = 5000,
         .env = {.attack = 0.002f, .decay = 0.05f, .sustain = 0.35f, .release = 0.07f}});
    s.voices.push_back(
        {.wave = Waveform::Sine,
         .duration = 0.12f,
         .freq = 900,
         .freqEnd = 300,
         .gain = 0.8f,
         .env = {.attack = 0.002f, .decay = 0.04f, .sustain = 0.4f, .release = 0.06f}});
    return s;
}

// Reveal tick: heard hundreds of times a level, so a soft rounded pop with no edge,
// over well inside 80 ms.
Sound collision() {
    Sound s{.name = "CollisionAudio"};
    s.voices.push_back(
        {.wave = Waveform::Sine,
         .duration = 0.045f,
         .freq = 1100,
         .freqEnd = 620,
         .gain = 1.0f,
         .env = {.attack = 0.002f, .decay = 0.015f, .sustain = 0.3f, .release = 0.025f}});
    // For noise, freq is the rate at which new random values are drawn, not a pitch. The burst
    // covers only the first 12 ms of the sine.
    s.voices.push_back(
        {.wave = Waveform::Noise,
         .duration = 0.012f,
         .freq = 22050,
         .gain = 0.12f,
         .lowpass = 3000,
         .env = {.attack = 0.001f, .decay = 0.004f, .sustain = 0.3f, .release = 0.006f}});
    s.fade = 0.002f;
    return s;
}

// Multiplier gate caught: a fast rising pentatonic run with a shimmer above it.
Sound barrier() {
    Sound s{.name = "BarrierAudio"};
    const std::array run{C6, D6, E6, G6, A6, C7};
    // arpeggio replaces freq in each copy, so the 1 is not heard. The last of the six notes starts
    // 5 * 0.045 = 0.225 s after the first; at 0.12 s each, up to three sound together.
    add(s, arpeggio({.wave = Waveform::Triangle,
                     .duration = 0.12f,
                     .freq = 1,
                     .gain = 0.55f,
                     .env = {.attack = 0.003f, .decay = 0.04f, .sustain = 0.4f, .release = 0.07f}},
                    run, 0.045f));
    // Two notes above the run's top of 2093 Hz: 3139.5 Hz and, 0.2 s later, 4186 Hz.
    add(s, arpeggio({.wave = Waveform::Sine,
                     .duration = 0.1f,
                     .freq = 1,
                     .gain = 0.25f,
                     .env = {.attack = 0.003f, .decay = 0.03f, .sustain = 0.3f, .release = 0.06f}},
                    std::array{C7 * 1.5f, C7 * 2.0f}, 0.2f));
    s.voices.push_back(
        {.wave = Waveform::Sine,
         .duration = 0.34f,
         .freq = 600,
         .freqEnd = 1800,
         .gain = 0.2f,
         .env = {.attack = 0.05f, .decay = 0.1f, .sustain = 0.5f, .release = 0.12f}});
    return s;
}

// Level won: an up-going major arpeggio ending on a held chord, about a second.
Sound win() {
    Sound s{.name = "WinAudio"};
    const Voice lead{.wave = Waveform::Square,
                     .duration = 0.16f,
                     .freq = 1,
                     .gain = 0.3f,
                     .lowpass = 3500,
                     .env = {.attack = 0.004f, .decay = 0.06f, .sustain = 0.5f, .release = 0.08f}};
    // Lead and body play the same notes in step, each overlapping the next by 0.16 - 0.11 = 0.05
    // s. The chord's start of 0.33 s is 3 * 0.11, where a fourth note would fall, so a change of
    // step needs a change there too.
    add(s, arpeggio(lead, std::array{C5, E5, G5}, 0.11f));
    const Voice body{.wave = Waveform::Triangle,
                     .duration = 0.16f,
                     .freq = 1,
                     .gain = 0.5f,
                     .env = {.attack = 0.004f, .decay = 0.06f, .sustain = 0.5f, .release = 0.08f}};
    add(s, arpeggio(body, std::array{C5, E5, G5}, 0.11f));
    // The final chord rings out.
    for (float f : {C6, G5, E5}) {
        s.voices.push_back(
            {.wave = Waveform::Triangle,
             .start = 0.33f,
             .duration = 0.67f,
             .freq = f,
             .gain = 0.4f,
             .env = {.attack = 0.006f, .decay = 0.15f, .sustain = 0.45f, .release = 0.4f}});
    }
    // Doubles only the chord's top note and ends at 0.83 s, before the triangles do at 1.0 s.
    s.voices.push_back(
        {.wave = Waveform::Square,
         .start = 0.33f,
         .duration = 0.5f,
         .freq = C6,
         .gain = 0.22f,
         .lowpass = 3000,
         .env = {.attack = 0.006f, .decay = 0.1f, .sustain = 0.4f, .release = 0.3f}});
    return s;
}

// Level failed: three falling notes, the last one sagging further.
Sound fail() {
    Sound s{.name = "FailAudio"};
    const Envelope note{.attack = 0.01f, .decay = 0.08f, .sustain = 0.6f, .release = 0.12f};
    const float starts[] = {0.0f, 0.26f, 0.52f};
    const float pitches[] = {G4, Fs4, F4};
    for (int i = 0; i < 3; ++i) {
        const bool last = i == 2;
        const float len = last ? 0.55f : 0.24f;
        // The first two notes pass 0 as freqEnd, which renderVoice takes as no slide. The last
        // goes from 349.23 to 329.63 * 0.94, about 309.9 Hz. Notes of 0.24 s every 0.26 s leave a
        // gap of 0.02 s.
        s.voices.push_back({.wave = Waveform::Triangle,
                            .start = starts[i],
                            .duration = len,
                            .freq = pitches[i],
                            .freqEnd = last ? E4 * 0.94f : 0,
                            .gain = 0.6f,
                            .env = last ? Envelope{0.01f, 0.1f, 0.6f, 0.35f} : note});
        // Half the triangle's pitch at both ends, 0.47 being half of 0.94, so the two stay an
        // octave apart through the last slide.
        s.voices.push_back({.wave = Waveform::Saw,
                            .start = starts[i],
                            .duration = len,
                            .freq = pitches[i] / 2,
                            .freqEnd = last ? E4 * 0.47f : 0,
                            .gain = 0.25f,
                            .lowpass = 900,
                            .env = last ? Envelope{0.01f, 0.1f, 0.6f, 0.35f} : note});
    }
    return s;
}

// Short lose sting: a falling minor step with a soft low thud.
Sound loseSting() {
    Sound s{.name = "fx_lose_1"};
    s.voices.push_back(
        {.wave = Waveform::Square,
         .duration = 0.16f,
         .freq = A4,
         .gain = 0.3f,
         .lowpass = 1800,
         .env = {.attack = 0.005f, .decay = 0.05f, .sustain = 0.6f, .release = 0.06f}});
    // Begins as the first note ends, six semitones lower (440 to 311.13 Hz), and sinks to about
    // 280 Hz.
    s.voices.push_back(
        {.wave = Waveform::Square,
         .start = 0.16f,
         .duration = 0.34f,
         .freq = Ds4,
         .freqEnd = Ds4 * 0.9f,
         .gain = 0.3f,
         .lowpass = 1500,
         .env = {.attack = 0.005f, .decay = 0.08f, .sustain = 0.55f, .release = 0.2f}});
    s.voices.push_back(
        {.wave = Waveform::Sine,
         .start = 0.16f,
         .duration = 0.3f,
         .freq = 140,
         .freqEnd = 70,
         .gain = 0.6f,
         .env = {.attack = 0.004f, .decay = 0.1f, .sustain = 0.3f, .release = 0.15f}});
    return s;
}

// Tap on a locked level: two short, dull knocks, the second lower; a "no" that
// does not scold.
Sound locked() {
    Sound s{.name = "LockedAudio"};
    const float starts[] = {0.0f, 0.09f};
    const float pitches[] = {E4 * 0.5f, Ds4 * 0.42f};
    for (int i = 0; i < 2; ++i) {
        // The square starts an octave above the sine: in the first knock it falls from about 330
        // to 280 Hz while the sine falls from 165 to 132 Hz. The sine ends at 0.08 s, before the
        // second knock at 0.09 s.
        s.voices.push_back(
            {.wave = Waveform::Square,
             .start = starts[i],
             .duration = 0.07f,
             .freq = pitches[i] * 2,
             .freqEnd = pitches[i] * 1.7f,
             .gain = 0.3f,
             .lowpass = 1200,
             .env = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.3f, .release = 0.03f}});
        s.voices.push_back(
            {.wave = Waveform::Sine,
             .start = starts[i],
             .duration = 0.08f,
             .freq = pitches[i],
             .freqEnd = pitches[i] * 0.8f,
             .gain = 0.7f,
             .env = {.attack = 0.002f, .decay = 0.03f, .sustain = 0.3f, .release = 0.04f}});
    }
    s.fade = 0.003f;
    return s;
}

}  // namespace

// Built on the first call and kept until exit, so pointers from findPreset stay valid. A clip left
// out of this list cannot be found by name.
const std::vector<Sound>& gamePresets() {
    static const std::vector<Sound> presets{fire(),    fail(),      win(),   collision(),
                                            barrier(), loseSting(), locked()};
    return presets;
}

// Exact match by linear search. The pointer refers into the gamePresets list and must not be
// deleted.
const Sound* findPreset(std::string_view name) {
    for (const Sound& s : gamePresets())
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace sfxgen
