/*
 * Plays a clip as a list of voices, each tied to a mixer channel when one was available. play()
 * drops finished voices, makes room under maxVoices_, then appends the new one, so voices_ runs
 * from oldest to newest. Whether a voice still sounds is asked of the mixer on a live device and
 * worked out from the engine's clock otherwise. Cutting a sounding voice also updates the shared
 * statistics and the event log.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {

AudioSource::Stats g_stats;

// Maps 0..1 to the mixer's 0..128 and clamps the rest: 0.5 gives 64, 1.7 gives 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

const AudioSource::Stats& AudioSource::stats() {
    return g_stats;
}

void AudioSource::resetStats() {
    g_stats = {};
}

// Voices are left out: the channels belong to the original, and the copy starts silent.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      playOnAwake_(o.playOnAwake_),
      maxVoices_(o.maxVoices_) {}

void AudioSource::setMaxVoices(int n) {
    maxVoices_ = std::clamp(n, 1, kMaxVoices);
    // Drops the oldest first: with four voices and a new cap of 2, the first two go.
    while (static_cast<int>(voices_.size()) > maxVoices_) {
        cut(voices_.front(), "voice cap");
        voices_.erase(voices_.begin());
    }
}

void AudioSource::setVolume(float v) {
    volume_ = v;
    if (!AudioDevice::mixingNow()) return;
    // The chunk comparison skips channels the mixer has since given to another sound.
    for (const Voice& voice : voices_)
        if (voice.channel >= 0 && Mix_GetChunk(voice.channel) == voice.chunk)
            Mix_Volume(voice.channel, mixVolume(v));
}

bool AudioSource::sounding(const Voice& v) const {
    if (AudioDevice::live())
        return v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
    // Without a real device the clip plays for its length on the engine's clock.
    return loop_ || Time::realtimeAsDouble() - v.startedAt < v.duration;
}

// Counts and logs only a voice that is still sounding; a finished one is just released.
void AudioSource::cut(const Voice& v, std::string_view by) {
    if (sounding(v)) {
        ++g_stats.cutOffs;
        double played = std::max(0.0, Time::realtimeAsDouble() - v.startedAt);
        EventLog::write("sound", clip_ ? clip_->name() : std::string(),
                        {{"action", "cut"},
                         {"by", std::string(by)},
                         {"played_ms", std::lround(played * 1000)}});
    }
    release(v);
}

void AudioSource::release(const Voice& v) {
    if (v.channel >= 0 && AudioDevice::mixingNow() && Mix_GetChunk(v.channel) == v.chunk)
        Mix_HaltChannel(v.channel);
}

void AudioSource::releaseFinished() {
    auto done = std::remove_if(voices_.begin(), voices_.end(), [this](const Voice& v) {
        if (sounding(v)) return false;
        // A mixer behind the engine's clock lets go of the voice now too.
        release(v);
        return true;
    });
    voices_.erase(done, voices_.end());
}

void AudioSource::play() {
    if (!clip_) {
        EngineLog::warning("AudioSource on '" +
                           (ownerOrNull() ? gameObject().path() : std::string("?")) +
                           "': play without a clip");
        return;
    }
    releaseFinished();
    // With a cap of 1 a new play replaces the old voice. With a higher cap, a second play in the
    // same frame replaces the first instead of doubling it.
    if (!voices_.empty() && (maxVoices_ <= 1 || voices_.back().frame == Time::frameCount())) {
        cut(voices_.back(), "restart");
        voices_.pop_back();
    }
    while (!voices_.empty() && static_cast<int>(voices_.size()) >= maxVoices_) {
        cut(voices_.front(), "voice cap");
        voices_.erase(voices_.begin());
    }
    EventLog::write("sound", clip_->name(),
                    {{"action", "play"}, {"pitch", pitch_}, {"volume", volume_}});
    ++g_stats.plays;
    float pitch = AudioClip::clampPitch(pitch_);
    Voice voice;
    voice.startedAt = Time::realtimeAsDouble();
    // A 3 second clip at pitch 1.5 lasts 2 seconds.
    voice.duration = clip_->length() / pitch;
    voice.frame = Time::frameCount();
    if (Mix_Chunk* chunk = clip_->chunk(pitch)) {
        // A loop count of -1 repeats until halted, 0 plays once; the result is -1 when no channel
        // is free.
        voice.channel = Mix_PlayChannel(-1, chunk, loop_ ? -1 : 0);
        if (voice.channel >= 0) {
            Mix_Volume(voice.channel, mixVolume(volume_));
            voice.chunk = chunk;
        }
    }
    // Kept even without a channel, so that a silent or dummy device can still time the voice.
    voices_.push_back(voice);
}

void AudioSource::stop() {
    EventLog::write("sound", clip_ ? clip_->name() : std::string(), {{"action", "stop"}});
    for (const Voice& v : voices_) cut(v, "stop");
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [this](const Voice& v) { return sounding(v); });
}

int AudioSource::voiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [this](const Voice& v) { return sounding(v); }));
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    // stop() writes an event even with nothing playing, hence the check; voices already finished
    // are released below without one.
    if (isPlaying()) stop();
    for (const Voice& v : voices_) release(v);
    voices_.clear();
}

}  // namespace engine
