#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/Log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kMixChannels = 32;

struct DeviceState {
    AudioDevice::Mode mode = AudioDevice::Mode::Closed;
    int frequency = kFrequency;
    uint16_t format = AUDIO_S16SYS;
    int channels = 2;
    uint64_t generation = 0;
    bool subsystem = false;
    bool pending = false;  // asked for with openLater, not opened yet
    bool pendingHeadless = false;
};

DeviceState& st() {
    static DeviceState s;
    return s;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// The ALSA library writes every step of a failed device probe to stderr (eight
// lines on a machine without a sound card) before the mixer reports the one
// failure that matters, which our own warning names. Its message handler is
// pointed at one that drops them, in the copy of the library the audio
// backend is about to load.
void quietSoundLibraries() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static bool done = false;
    if (done) return;
    done = true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // Kept open for the whole run: the handler must stay where the library can call it.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&dropAlsaMessage);
#endif
}

void goSilent(const std::string& why) {
    EngineLog::warning("audio: " + why + "; the game runs without sound");
    st().mode = AudioDevice::Mode::Silent;
}

}  // namespace

void AudioDevice::openLater(bool headless) {
    DeviceState& s = st();
    if (s.mode == Mode::Dummy || s.mode == Mode::Live) return;
    s.pending = true;
    s.pendingHeadless = headless;
}

void AudioDevice::openPending() {
    DeviceState& s = st();
    if (!s.pending) return;
    s.pending = false;
    open(s.pendingHeadless);
}

bool AudioDevice::pending() {
    return st().pending;
}

bool AudioDevice::open(bool headless) {
    DeviceState& s = st();
    s.pending = false;
    if (s.mode == Mode::Dummy || s.mode == Mode::Live) return true;
    if (headless && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    quietSoundLibraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        goSilent(std::string("no audio system (") + SDL_GetError() + ")");
        return false;
    }
    s.subsystem = true;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        goSilent(std::string("the sound device did not open (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.subsystem = false;
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    int freq = kFrequency, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    s.frequency = freq;
    s.format = format;
    s.channels = channels;
    ++s.generation;
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string name = driver ? driver : "";
    s.mode = (name == "dummy" || name == "disk") ? Mode::Dummy : Mode::Live;
    return true;
}

void AudioDevice::close() {
    DeviceState& s = st();
    s.pending = false;  // nothing to open for a close
    if (s.mode == Mode::Dummy || s.mode == Mode::Live) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    if (s.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.subsystem = false;
    s.mode = Mode::Closed;
}

bool AudioDevice::mixingNow() {
    return st().mode == Mode::Dummy || st().mode == Mode::Live;
}

// A question about the device while its opening waits opens it at once: no caller
// sees a device that is about to change, and a sound asked for meanwhile plays.
AudioDevice::Mode AudioDevice::mode() {
    openPending();
    return st().mode;
}
int AudioDevice::frequency() {
    openPending();
    return st().frequency;
}
uint16_t AudioDevice::format() {
    openPending();
    return st().format;
}
int AudioDevice::channels() {
    openPending();
    return st().channels;
}
uint64_t AudioDevice::generation() {
    openPending();
    return st().generation;
}

}  // namespace engine
