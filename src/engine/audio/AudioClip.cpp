/*
 * Loads WAV files into clips and converts their samples on demand for the open mixer. loadWav
 * keeps the samples in the file's own format; chunk() resamples them per pitch and caches the
 * result in converted_. Cached chunks are tied to one opening of the device through generation_,
 * and the mixer reads their memory while playing, so release() halts channels before freeing them.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/Resources.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

struct AudioClip::Converted {
    std::vector<uint8_t> data;
    Mix_Chunk chunk{};
};

namespace {

// Bytes of one sample across all channels: 16-bit stereo gives 16 / 8 * 2 = 4.
int frameBytes(SDL_AudioFormat format, int channels) {
    return SDL_AUDIO_BITSIZE(format) / 8 * channels;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::filesystem::path& file) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw)
        throw std::runtime_error(file.string() + ": cannot be opened (" + SDL_GetError() + ")");
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length))
        throw std::runtime_error(file.string() + ": not a readable WAV sound (" + SDL_GetError() +
                                 ")");
    auto clip = std::make_shared<AudioClip>();
    clip->spec_ = wav;
    clip->samples_.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    int bytes = frameBytes(wav.format, wav.channels);
    if (bytes <= 0 || wav.freq <= 0)
        throw std::runtime_error(file.string() + ": the WAV sound has no valid format");
    // Whole frames divided by the rate: 176400 bytes of 16-bit stereo at 44100 Hz are 44100
    // frames, so 1 second.
    clip->length_ =
        static_cast<float>(static_cast<double>(length / static_cast<Uint32>(bytes)) / wav.freq);
    return clip;
}

void AudioClip::registerLoader() {
    Resources::instance().addLoader(
        ".wav",
        [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return loadWav(file); });
}

AudioClip::~AudioClip() {
    release();
}

void AudioClip::release() {
    // mixingNow() comes first because generation() would open a device that is still waiting to be
    // opened.
    if (AudioDevice::mixingNow() && generation_ == AudioDevice::generation()) {
        // A channel still playing this clip must not read freed samples.
        int count = Mix_AllocateChannels(-1);
        for (auto& [key, c] : converted_)
            for (int ch = 0; ch < count; ++ch)
                if (Mix_GetChunk(ch) == &c->chunk) Mix_HaltChannel(ch);
    }
    converted_.clear();
}

// Rounds to the nearest hundredth, then clamps: 1.234 becomes 1.23, 20 becomes 8, and NaN or
// infinity becomes 1.
float AudioClip::clampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1;
    return std::clamp(std::round(pitch * 100) / 100, kMinPitch, kMaxPitch);
}

Mix_Chunk* AudioClip::chunk(float pitch) {
    if (!AudioDevice::mixing() || samples_.empty()) return nullptr;
    if (generation_ != AudioDevice::generation()) {
        converted_.clear();  // made for a device that has closed since
        generation_ = AudioDevice::generation();
    }
    pitch = clampPitch(pitch);
    // Rounded rather than truncated, since a float such as 1.23 times 100 may land just below 123.
    int key = static_cast<int>(std::lround(pitch * 100));
    if (auto it = converted_.find(key); it != converted_.end()) return &it->second->chunk;

    // Resampling to frequency / pitch and playing at the device frequency plays p times faster.
    int target =
        static_cast<int>(std::lround(static_cast<float>(AudioDevice::frequency()) / pitch));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec_.format, spec_.channels, spec_.freq, AudioDevice::format(),
                          static_cast<Uint8>(AudioDevice::channels()), target) < 0)
        return nullptr;
    auto conv = std::make_unique<Converted>();
    cvt.len = static_cast<int>(samples_.size());
    // SDL converts in place, so the buffer must hold the largest intermediate size, len *
    // len_mult, and not just the input.
    conv->data.resize(static_cast<size_t>(cvt.len) *
                      static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(conv->data.data(), samples_.data(), samples_.size());
    if (cvt.needed) {
        cvt.buf = conv->data.data();
        if (SDL_ConvertAudio(&cvt) != 0) return nullptr;
        conv->data.resize(static_cast<size_t>(cvt.len_cvt));
    } else {
        conv->data.resize(samples_.size());
    }
    int bytes = frameBytes(AudioDevice::format(), AudioDevice::channels());
    // Cuts a trailing partial frame: with 4-byte frames, 1027 bytes become 1024.
    conv->data.resize(conv->data.size() / static_cast<size_t>(bytes) * static_cast<size_t>(bytes));
    conv->chunk.allocated = 0;  // the samples belong to this clip
    // Taken after the last resize, because a resize may move the samples.
    conv->chunk.abuf = conv->data.data();
    conv->chunk.alen = static_cast<Uint32>(conv->data.size());
    conv->chunk.volume = MIX_MAX_VOLUME;
    Mix_Chunk* out = &conv->chunk;
    converted_.emplace(key, std::move(conv));
    return out;
}

}  // namespace engine
