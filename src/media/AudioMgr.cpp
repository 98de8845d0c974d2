/*
 * Loads the sound clips when the object wakes, then gives each its own source at start, and from
 * there on finds sources by clip name. Playing goes through TryPlay, which checks the sound switch
 * and then looks up a live source; TryPlayRising adds a pitch taken from how recently the same key
 * last played. The source map holds references that can go empty, so lookups for playing go
 * through liveSource, which drops dead entries as it meets them.
 */
#include "media/AudioMgr.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "framework/Log.h"
#include "platform/ProfileSwitches.h"

void AudioMgr::onAwake() {
    MonoSingleton::onAwake();
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    try {
        for (auto& asset : engine::Resources::instance().loadAll(kFolder))
            if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(asset))
                clips.push_back(std::move(clip));
    } catch (const std::exception& e) {
        // A damaged sound file costs the sounds, not the game.
        engine::EngineLog::error(std::string("AudioMgr: the clips of ") + std::string(kFolder) +
                                 " could not be loaded: " + e.what());
    }
    // Assigned even when loading failed, so onStart then sees an empty list rather than an unset
    // one and simply registers nothing.
    clipArr = std::move(clips);
    Log::Debug("Audio clip count: " + std::to_string(clipArr->size()));
}

void AudioMgr::onStart() {
    asDict.clear();
    clipDict.clear();
    if (!clipArr) {
        Log::Error("clips is null");
        return;
    }
    for (const auto& clip : *clipArr) {
        if (!clip) continue;
        // emplace leaves an existing entry alone and reports false, so the first clip of a name
        // keeps both its entry and its source.
        if (!clipDict.emplace(clip->name(), clip).second) {
            engine::EngineLog::error("AudioMgr: two clips are named '" + clip->name() +
                                     "'; it and the clips after it have no sound source");
            return;
        }
        AddAudio(clip->name(), clip, false, 1, 1);
    }
}

void AudioMgr::onDestroy() {
    for (auto& [key, source] : asDict)
        if (auto* s = source.get()) gameObject().world().destroy(s);
    asDict.clear();
    MonoSingleton::onDestroy();
}

// Returns null both for a key never registered and for one whose source has gone; the second case
// also removes the entry, which is why this is not const.
engine::AudioSource* AudioMgr::liveSource(const std::string& key) {
    auto it = asDict.find(key);
    if (it == asDict.end()) return nullptr;
    engine::AudioSource* source = it->second.get();
    // A source destroyed by other means is forgotten, never played.
    if (!source) asDict.erase(it);
    return source;
}

bool AudioMgr::TryPlay(const std::string& key, bool /*restart*/, float pitch, float volume) {
    if (!platform::ProfileSwitches::isAudioOn()) return false;
    engine::AudioSource* source = liveSource(key);
    if (!source) return false;
    source->setPitch(pitch);
    source->setVolume(volume);
    // Every play starts the clip from its beginning on a voice of its own, so a
    // restart no longer has to silence the play before it.
    source->play();
    return true;
}

namespace {
// An octave is twelve semitones and doubles the pitch, so 0 steps give 1.0, 12 would give 2.0 and
// 7 give about 1.498.
float semitonesUp(int steps) {
    return std::exp2(static_cast<float>(steps) / 12.0f);
}
}  // namespace

// Only reads the run, so RisingPitch can ask without advancing it. Plays 0.2 seconds apart get
// steps 0, 1, 2 and so on up to 7, then stay at 7; a gap over half a second, or a key with no run,
// gives 0.
int AudioMgr::nextStep(const std::string& key) const {
    auto it = runs_.find(key);
    if (it == runs_.end()) return 0;
    const double now = engine::Time::realtimeAsDouble();
    if (now - it->second.lastAt > kRunGap) return 0;
    return std::min(it->second.step + 1, kRunSteps);
}

float AudioMgr::RisingPitch(const std::string& key) const {
    return semitonesUp(nextStep(key));
}

bool AudioMgr::TryPlayRising(const std::string& key, float volume) {
    // Checked before the run is touched, so a request that cannot sound neither raises the pitch
    // of the next one nor keeps the run alive.
    if (!platform::ProfileSwitches::isAudioOn() || !liveSource(key)) return false;
    // The step must be worked out before the entry is overwritten, since it depends on the
    // previous step and time.
    const int step = nextStep(key);
    runs_[key] = {step, engine::Time::realtimeAsDouble()};
    return TryPlay(key, true, semitonesUp(step), volume);
}

bool AudioMgr::TryGetAudioSource(const std::string& key, engine::AudioSource*& source) {
    source = liveSource(key);
    return source != nullptr;
}

void AudioMgr::AddAudio(const std::string& key, std::shared_ptr<engine::AudioClip> ac, bool loop,
                        float pitch, float volume) {
    auto* source = gameObject().addComponent<engine::AudioSource>();
    // Sources here sound only when asked.
    source->setPlayOnAwake(false);
    source->setClip(std::move(ac));
    source->setPitch(pitch);
    source->setVolume(volume);
    source->setLoop(loop);
    source->setMaxVoices(kVoicesPerClip);
    asDict[key] = source;
}

void AudioMgr::RemoveAudioSource(const std::string& key) {
    auto it = asDict.find(key);
    if (it == asDict.end()) return;
    // Destroyed before the entry is erased, because the entry holds the reference used to reach
    // it.
    if (auto* source = it->second.get()) gameObject().world().destroy(source);
    asDict.erase(it);
}
