#pragma once
// AudioClip: a sound read from a WAV file of the resource store. It keeps the
// decoded samples and, while the device is open, the versions converted for
// the mixer, one per pitch asked for (the mixer cannot change pitch, so a clip
// played at pitch p is resampled to play p times faster).

#include <SDL_audio.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/Asset.h"

struct Mix_Chunk;

namespace engine {

class AudioClip : public Asset {
  public:
    // Reads a WAV file; throws std::runtime_error naming the file when it cannot.
    static std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& file);
    // Makes the resource store read ".wav" files as clips.
    static void registerLoader();

    AudioClip() = default;
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Seconds at pitch 1.
    float length() const { return length_; }
    int frequency() const { return spec_.freq; }
    int channels() const { return spec_.channels; }

    // The samples converted for the open mixer at `pitch` (nullptr while the mixer
    // is closed or the conversion failed).
    Mix_Chunk* chunk(float pitch);
    // Pitches go in steps of 1/100, between these bounds.
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;
    static float clampPitch(float pitch);

  private:
    struct Converted;
    void release();

    SDL_AudioSpec spec_{};
    std::vector<uint8_t> samples_;
    float length_ = 0;
    std::map<int, std::unique_ptr<Converted>> converted_;  // by pitch x 100
    uint64_t generation_ = 0;
};

}  // namespace engine
