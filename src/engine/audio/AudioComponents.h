#pragma once
// Registers the audio components (AudioSource) and the ".wav" clip loader of
// the resource store.

namespace engine {

void registerAudioComponents();

}  // namespace engine
