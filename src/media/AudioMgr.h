#pragma once
// Plays the game's short sound effects by name. Every clip of "_Audio" gets its
// own source on the manager's object before the first frame; a request plays
// that source once, and nothing plays while the player has switched sound off.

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

    // Every clip loaded from the folder; empty (not loaded) until the creation step.
    std::optional<std::vector<std::shared_ptr<engine::AudioClip>>> clipArr;
    // One source per clip, keyed by clip name.
    std::map<std::string, engine::Ref<engine::AudioSource>> asDict;
    // The clips keyed by name.
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clipDict;

    AudioMgr() = default;
    AudioMgr(const AudioMgr& other) : MonoSingleton(other) {}

    // Plays the source registered under key (exact spelling); false when sound is
    // off or nothing is registered there. With restart a playing clip starts over.
    bool TryPlay(const std::string& key, bool restart, float pitch, float volume);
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
    engine::AudioSource* liveSource(const std::string& key);
};

VORN_TYPE_NAME(AudioMgr, "AudioMgr")
