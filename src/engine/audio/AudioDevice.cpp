#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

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
    // An opening under way on its own thread, and whether it is done.
    std::thread opener;
    std::atomic<bool> openerDone{false};
    bool openerOk = false;
    std::string openerError;

    DeviceState() = default;
    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;
    ~DeviceState() {
        if (opener.joinable()) opener.join();  // a process leaving mid-opening
    }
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

namespace {

// Finds and opens the device: the part that can take a tenth of a second (sound
// servers and cards probed one after another, a failed device's thread joined). It
// touches only SDL's audio and the mixer, which nothing else uses until it is done.
bool probe(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio system (") + SDL_GetError() + ")";
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        error = std::string("the sound device did not open (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    return true;
}

// Takes in what the probe found, on the main thread.
bool finish(bool ok, const std::string& error) {
    DeviceState& s = st();
    if (!ok) {
        goSilent(error);
        return false;
    }
    s.subsystem = true;
    int freq = kFrequency, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&freq, &format, &channels);
    s.frequency = freq;
    s.format = format;
    s.channels = channels;
    ++s.generation;
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string name = driver ? driver : "";
    s.mode =
        (name == "dummy" || name == "disk") ? AudioDevice::Mode::Dummy : AudioDevice::Mode::Live;
    return true;
}

void prepareProbe(bool headless) {
    if (headless && !std::getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    quietSoundLibraries();
}

}  // namespace

bool AudioDevice::open(bool headless) {
    DeviceState& s = st();
    s.pending = false;
    if (s.opener.joinable()) return finishOpening();
    if (s.mode == Mode::Dummy || s.mode == Mode::Live) return true;
    prepareProbe(headless);
    std::string error;
    const bool ok = probe(error);
    return finish(ok, error);
}

void AudioDevice::openInBackground() {
    DeviceState& s = st();
    if (!s.pending) return;
    s.pending = false;
    if (s.opener.joinable() || s.mode == Mode::Dummy || s.mode == Mode::Live) return;
    prepareProbe(s.pendingHeadless);
#if defined(__EMSCRIPTEN__)
    // A page has no threads of its own for this (and its audio opens at once).
    std::string error;
    const bool ok = probe(error);
    finish(ok, error);
    return;
#endif
    s.openerDone = false;
    s.opener = std::thread([&s] {
        s.openerOk = probe(s.openerError);
        // SDL keeps a thread's error text in storage of its own, which only its own
        // threads free on their way out.
        SDL_TLSCleanup();
        s.openerDone = true;
    });
}

bool AudioDevice::opening() {
    return st().opener.joinable();
}

bool AudioDevice::finishOpening() {
    DeviceState& s = st();
    if (!s.opener.joinable()) return mixingNow();
    s.opener.join();
    return finish(s.openerOk, s.openerError);
}

void AudioDevice::takeOpened() {
    DeviceState& s = st();
    if (s.opener.joinable() && s.openerDone) finishOpening();
}

void AudioDevice::close() {
    DeviceState& s = st();
    s.pending = false;  // nothing to open for a close
    if (s.opener.joinable()) finishOpening();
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

// A question about the device while its opening waits, or is under way, opens it at
// once or waits for it: no caller sees a device that is about to change, and a sound
// asked for meanwhile plays.
namespace {
void settle() {
    AudioDevice::openPending();
    if (AudioDevice::opening()) AudioDevice::finishOpening();
}
}  // namespace

AudioDevice::Mode AudioDevice::mode() {
    settle();
    return st().mode;
}
int AudioDevice::frequency() {
    settle();
    return st().frequency;
}
uint16_t AudioDevice::format() {
    settle();
    return st().format;
}
int AudioDevice::channels() {
    settle();
    return st().channels;
}
uint64_t AudioDevice::generation() {
    settle();
    return st().generation;
}

}  // namespace engine
