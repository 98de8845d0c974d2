/*
 * Turns a Sound into float samples. render sizes one buffer for all voices, has renderVoice
 * produce each one with its own noise seed and Envelope::level as its loudness curve, adds them at
 * their start times, fades the ends and scales the sum to the wanted peak. arpeggio only prepares
 * voices for a Sound. Nothing here reads a clock or shared state, so the same Sound gives the same
 * samples.
 */
#include "sfxgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Rounds off the corners of a naive step so square and saw waves alias far less.
double polyBlep(double phase, double inc) {
    // Within one sample step after the wrap. At phase 0 the result is -1, which pulls the square's
    // 1 to 0, the middle of the jump.
    if (phase < inc) {
        const double t = phase / inc;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - inc) {
        const double t = (phase - 1.0) / inc;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Noise {
  public:
    // Xorshift can never leave a state of 0, so a zero seed is replaced.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

  private:
    std::uint32_t state_;
};

std::size_t sampleCount(float seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * kSampleRate));
}

}  // namespace

float Envelope::level(float t, float duration) const {
    if (t <= 0 || t >= duration) return 0;
    const float a = std::max(attack, 0.001f);
    const float r = std::clamp(release, 0.001f, duration);
    const float noteOff = duration - r;
    // With a decay of 0 the second branch is never taken, so nothing is divided by it.
    auto held = [&](float at) {
        if (at < a) return at / a;
        if (at < a + decay) return 1.0f - (1.0f - sustain) * (at - a) / decay;
        return sustain;
    };
    if (t < noteOff) return held(t);
    // Release falls from wherever the note was when it let go, even mid-attack.
    return held(std::max(noteOff, 0.0f)) * (duration - t) / r;
}

std::vector<Voice> arpeggio(const Voice& base, std::span<const float> freqs, float step) {
    std::vector<Voice> out;
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        Voice v = base;
        v.start = base.start + step * static_cast<float>(i);
        v.freq = freqs[i];
        // Keeps the slide's ratio: a base going from 100 to 50 Hz makes a 440 Hz note end at 220
        // Hz.
        if (base.freqEnd > 0) v.freqEnd = freqs[i] * base.freqEnd / base.freq;
        out.push_back(v);
    }
    return out;
}

std::vector<float> renderVoice(const Voice& voice, std::uint32_t seed) {
    const std::size_t n = sampleCount(voice.duration);
    std::vector<float> out(n + 1, 0.0f);  // the last sample is the envelope's closing zero
    // n is a divisor below, so an empty voice returns here with a single zero sample.
    if (n == 0) return out;
    Noise noise(seed);
    // Working in logarithms covers equal musical intervals in equal times: a slide from 1500 to
    // 420 Hz passes about 794 Hz halfway, not 960.
    const double sweep = voice.freqEnd > 0 ? std::log(voice.freqEnd / voice.freq) : 0.0;
    const double alpha =
        voice.lowpass > 0 ? 1.0 - std::exp(-kTwoPi * voice.lowpass / kSampleRate) : 1.0;
    double phase = 0, held = noise.next(), lp1 = 0, lp2 = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq =
            voice.freq * std::exp(sweep * static_cast<double>(i) / static_cast<double>(n));
        // The 0.5 cap keeps phase under 1.5 after the step, so one subtraction wraps it.
        const double inc = std::min(freq / kSampleRate, 0.5);
        double s = 0;
        switch (voice.wave) {
            case Waveform::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case Waveform::Square: {
                s = phase < 0.5 ? 1.0 : -1.0;
                s += polyBlep(phase, inc);
                s -= polyBlep(std::fmod(phase + 0.5, 1.0), inc);
                break;
            }
            case Waveform::Triangle:
                s = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case Waveform::Saw:
                s = 2.0 * phase - 1.0 - polyBlep(phase, inc);
                break;
            case Waveform::Noise:
                s = held;
                break;
        }
        phase += inc;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (voice.wave == Waveform::Noise) held = noise.next();
        }
        // At the cap the phase wraps only on every second sample; this gives each sample a new
        // value.
        if (voice.wave == Waveform::Noise && inc >= 0.5) held = noise.next();
        lp1 += alpha * (s - lp1);
        lp2 += alpha * (lp1 - lp2);
        out[i] = static_cast<float>(lp2 * voice.env.level(static_cast<float>(t), voice.duration));
    }
    // Rounding to whole samples can put sample n just short of duration, where the envelope is not
    // yet zero.
    out[n] = 0.0f;
    return out;
}

std::vector<float> render(const Sound& sound) {
    std::size_t length = 0;
    for (const Voice& v : sound.voices)
        length = std::max(length, sampleCount(v.start) + sampleCount(v.duration) + 1);
    std::vector<float> mix(length, 0.0f);
    std::uint32_t seed = 1;
    for (const Voice& v : sound.voices) {
        const std::vector<float> one = renderVoice(v, seed++);
        const std::size_t at = sampleCount(v.start);
        for (std::size_t i = 0; i < one.size(); ++i) mix[at + i] += v.gain * one[i];
    }
    // Fade first, then scale, so the peak asked for is the peak written.
    const std::size_t fade = std::min(sampleCount(sound.fade), length / 2);
    // fade is at most half the clip, so the two ramps cannot overlap; at 0 the loop and its
    // division are skipped.
    for (std::size_t i = 0; i < fade; ++i) {
        const float g = 0.5f * (1.0f - std::cos(static_cast<float>(kTwoPi / 2) *
                                                static_cast<float>(i) / static_cast<float>(fade)));
        mix[i] *= g;
        mix[length - 1 - i] *= g;
    }
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    // Silence or a Sound without voices has no peak to divide by.
    if (peak <= 0) return mix;
    // A peakDb of -20 scales the loudest sample to 0.1.
    const float scale = std::pow(10.0f, sound.peakDb / 20.0f) / peak;
    for (float& s : mix) s *= scale;
    return mix;
}

}  // namespace sfxgen
