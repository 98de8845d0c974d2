#pragma once
// Plays the game's short sound effects by name. Every clip of "_Audio" gets its
// own source on the manager's object before the first frame; a request plays
// that source once, and nothing plays while the player has switched sound off.
// A source sounds on a few voices, so quick repeats of a short clip overlap
// instead of cutting each other off; a sound asked for in a quick run (the
// reveals of a chain) climbs in pitch and starts low again after a pause.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.h"
#include "framework/MonoSingleton.h"
#include "framework/TypeName.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioMgr : public Vorn::MonoSingleton<AudioMgr> {
  public:
    static constexpr std::string_view kFolder = "_Audio";
    // Plays of one clip that may sound at once; the oldest gives way past this.
    static constexpr int kVoicesPerClip = 4;
    // A rising run: each play within kRunGap seconds of the one before sounds a
    // semitone higher, up to kRunSteps semitones.
    static constexpr float kRunGap = 0.5f;
    static constexpr int kRunSteps = 7;

    // Every clip loaded from the folder; empty (not loaded) until the creation step.
    std::optional<std::vector<std::shared_ptr<engine::AudioClip>>> clipArr;
    // One source per clip, keyed by clip name.
    std::map<std::string, engine::Ref<engine::AudioSource>> asDict;
    // The clips keyed by name.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clipDict;

    AudioMgr() = default;
    AudioMgr(const AudioMgr& other) : MonoSingleton(other) {}

    // Plays the source registered under key (exact spelling); false when sound is
    // off or nothing is registered there. The clip starts from its beginning; plays
    // of it still sounding ring on (up to kVoicesPerClip), except that two plays in
    // one frame sound as one.
    bool TryPlay(const std::string& key, bool restart, float pitch, float volume);
    // TryPlay (restart, at `volume`) at the pitch of the key's rising run.
    bool TryPlayRising(const std::string& key, float volume = 1);
    // The pitch the next play of key in its run would have at this moment.
    float RisingPitch(const std::string& key) const;
    bool TryGetAudioSource(const std::string& key, engine::AudioSource*& source);
    // A new source for the clip on this object, registered under key (replacing
    // the entry, not the older source).
    void AddAudio(const std::string& key, std::shared_ptr<engine::AudioClip> ac, bool loop,
                  float pitch, float volume);
    // Destroys the source under key and forgets the key.
    void RemoveAudioSource(const std::string& key);

    void onAwake() override;
    void onStart() override;
    void onDestroy() override;

  private:
    struct Run {
        int step = 0;
        double lastAt = 0;
    };
    engine::AudioSource* liveSource(const std::string& key);
    int nextStep(const std::string& key) const;

    std::map<std::string, Run> runs_;
};

VORN_TYPE_NAME(AudioMgr, "AudioMgr")
