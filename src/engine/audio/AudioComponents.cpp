/*
 * Makes audio sources available to the component registry. Each JSON field is decoded to a typed
 * value and passed to the matching AudioSource setter, so loaded data goes through the same code
 * as calls made at run time.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/Reflection.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

namespace {

// V has to be named by the caller, as it cannot be deduced from the setter lambda; set is copied
// into the returned function.
template <typename V, typename Set>
auto reader(Set set) {
    return std::function<void(AudioSource&, const Json&, ReadContext&)>(
        [set](AudioSource& s, const Json& j, ReadContext& ctx) {
            V v{};
            FieldCodec<V>::read(j, v, ctx);
            set(s, std::move(v));
        });
}

}  // namespace

void registerAudioComponents() {
    AudioClip::registerLoader();
    ComponentRegistry::global()
        .add<AudioSource>("AudioSource")
        .field("clip",
               reader<std::shared_ptr<AudioClip>>(
                   [](AudioSource& s, std::shared_ptr<AudioClip> c) { s.setClip(std::move(c)); }))
        .field("volume", reader<float>([](AudioSource& s, float v) { s.setVolume(v); }))
        .field("pitch", reader<float>([](AudioSource& s, float v) { s.setPitch(v); }))
        .field("loop", reader<bool>([](AudioSource& s, bool v) { s.setLoop(v); }))
        .field("playOnAwake", reader<bool>([](AudioSource& s, bool v) { s.setPlayOnAwake(v); }))
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace engine
