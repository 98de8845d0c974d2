#pragma once
// A small subtractive synthesizer for short game sounds: voices with a waveform, an
// ADSR envelope, an exponential pitch sweep and a low-pass, mixed into one mono take.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sfxgen {

constexpr int kSampleRate = 44100;

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
    float attack = 0.005f;  // seconds; never shorter than one millisecond
    float decay = 0.05f;
    float sustain = 0.7f;  // level held between decay and release
    float release = 0.05f;

    // Level at time t of a note lasting `duration` seconds, release included. It is
    // 0 at both ends, so a voice never starts or stops with a jump.
    float level(float t, float duration) const;
};

struct Voice {
    Waveform wave = Waveform::Sine;
    float start = 0;  // seconds from the start of the sound
    float duration = 0.1f;
    float freq = 440;   // Hz at the start; for noise, the rate at which it is resampled
    float freqEnd = 0;  // Hz at the end of an exponential sweep; 0 keeps the pitch
    float gain = 1;
    float lowpass = 0;  // cutoff in Hz of a 12 dB/octave low-pass; 0 leaves it open
    Envelope env{};
};

struct Sound {
    std::string name{};
    std::vector<Voice> voices{};
    float peakDb = -3;    // the mix is scaled so its loudest sample sits here (dBFS)
    float fade = 0.003f;  // raised-cosine fade at each end, in seconds
};

// Copies of `base`, one per frequency, starting `step` seconds apart.
std::vector<Voice> arpeggio(const Voice& base, std::span<const float> freqs, float step);

// One voice alone, from its own start, at full gain before the envelope. Noise is
// drawn from `seed` so a render is repeatable.
std::vector<float> renderVoice(const Voice& voice, std::uint32_t seed);

// All voices mixed at their starts, normalised to `peakDb` and faded at both ends.
// A sound with no voices (or only silence) renders as silence.
std::vector<float> render(const Sound& sound);

}  // namespace sfxgen
