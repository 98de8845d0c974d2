#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

namespace {

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      playOnAwake_(o.playOnAwake_) {}

void AudioSource::setVolume(float v) {
    volume_ = v;
    if (playing_ && channel_ >= 0 && AudioDevice::mixing() && Mix_GetChunk(channel_) == chunk_)
        Mix_Volume(channel_, mixVolume(v));
}

void AudioSource::play() {
    if (!clip_) {
        EngineLog::warning("AudioSource on '" +
                           (ownerOrNull() ? gameObject().path() : std::string("?")) +
                           "': play without a clip");
        return;
    }
    halt();
    EventLog::write("sound", clip_->name(),
                    {{"action", "play"}, {"pitch", pitch_}, {"volume", volume_}});
    float pitch = AudioClip::clampPitch(pitch_);
    playing_ = true;
    startedAt_ = Time::realtimeAsDouble();
    duration_ = clip_->length() / pitch;
    channel_ = -1;
    chunk_ = nullptr;
    if (Mix_Chunk* chunk = clip_->chunk(pitch)) {
        channel_ = Mix_PlayChannel(-1, chunk, loop_ ? -1 : 0);
        if (channel_ >= 0) {
            Mix_Volume(channel_, mixVolume(volume_));
            chunk_ = chunk;
        }
    }
}

void AudioSource::stop() {
    EventLog::write("sound", clip_ ? clip_->name() : std::string(), {{"action", "stop"}});
    halt();
}

void AudioSource::halt() {
    if (channel_ >= 0 && AudioDevice::mixing() && Mix_GetChunk(channel_) == chunk_)
        Mix_HaltChannel(channel_);
    channel_ = -1;
    chunk_ = nullptr;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (AudioDevice::live())
        return channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
    // Without a real device the clip plays for its length on the engine's clock.
    return loop_ || Time::realtimeAsDouble() - startedAt_ < duration_;
}

void AudioSource::onEnable() {
    if (playOnAwake_ && clip_) play();
}

void AudioSource::onDisable() {
    if (isPlaying()) stop();
    halt();
}

}  // namespace engine
