#pragma once
// The player's sound and vibration switches as the services below the gameplay
// layer see them. The player profile lives above those services, so it installs
// its readers here when it starts; until then both switches read as on.

namespace platform {

class ProfileSwitches {
  public:
    using Reader = bool (*)();

    static bool isAudioOn() { return audio_ ? audio_() : true; }
    static bool isVibOn() { return vib_ ? vib_() : true; }
    static void install(Reader audio, Reader vib) {
        audio_ = audio;
        vib_ = vib;
    }

  private:
    static inline Reader audio_ = nullptr;
    static inline Reader vib_ = nullptr;
};

}  // namespace platform
