#pragma once
// AudioSource: plays a clip on its object, with volume, pitch and looping.
// Every play and stop is written to the event log as a "sound" event.

#include <memory>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // 0 to 1; applies at once to a clip that is playing.
    void setVolume(float v);
    float pitch() const { return pitch_; }
    // Speed and pitch together (2: an octave up, twice as fast); applies from the next play.
    void setPitch(float p) { pitch_ = p; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Starts the clip from its beginning (again, if it was playing).
    void play();
    void stop();
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

  private:
    void halt();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;

    bool playing_ = false;
    double startedAt_ = 0;
    double duration_ = 0;
    int channel_ = -1;
    const void* chunk_ = nullptr;
};

}  // namespace engine
