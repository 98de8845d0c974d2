#pragma once
// AudioSource: plays a clip on its object, with volume, pitch and looping.
// A source sounds on up to `maxVoices` mixer voices at once: with one voice a
// new play restarts the clip; with more, a new play overlaps the ones still
// sounding and, at the cap, the oldest gives way. Every play and stop is
// written to the event log as a "sound" event, and so is every voice cut off
// before its clip ended ("cut", with what cut it and how long it had played).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSource : public Component {
  public:
    // Plays and early cut-offs of every source since start-up (or the last reset).
    struct Stats {
        uint64_t plays = 0;
        uint64_t cutOffs = 0;
    };
    static const Stats& stats();
    static void resetStats();

    AudioSource() = default;
    AudioSource(const AudioSource& o);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void setClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    // 0 to 1; applies at once to every voice that is sounding.
    void setVolume(float v);
    float pitch() const { return pitch_; }
    // Speed and pitch together (2: an octave up, twice as fast); applies from the next play.
    void setPitch(float p) { pitch_ = p; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    // How many plays may sound at once (at least 1, at most kMaxVoices).
    int maxVoices() const { return maxVoices_; }
    void setMaxVoices(int n);
    static constexpr int kMaxVoices = 8;

    // Starts the clip from its beginning on a voice of its own; with one voice, or
    // when the newest voice started in this same frame, that voice starts over
    // instead (two plays in one frame sound as one).
    void play();
    // Silences every voice.
    void stop();
    bool isPlaying() const;
    // Voices sounding now.
    int voiceCount() const;

    void onEnable() override;
    void onDisable() override;

  private:
    struct Voice {
        double startedAt = 0;
        double duration = 0;
        int channel = -1;
        const void* chunk = nullptr;
        int frame = 0;
    };
    bool sounding(const Voice& v) const;
    // Ends a voice; one still sounding is reported as cut off by `by`.
    void cut(const Voice& v, std::string_view by);
    // Gives the voice's mixer channel back.
    void release(const Voice& v);
    void releaseFinished();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    int maxVoices_ = 1;

    std::vector<Voice> voices_;  // oldest first
};

}  // namespace engine
