#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

AudioModule::~AudioModule() {
    shutdown();
}

bool AudioModule::start(Engine& engine, std::string* /*error*/) {
    AudioClip::registerLoader();
    // Headless runs open the dummy device at once, so that they stay deterministic. A
    // window's game shows its first frame before looking for the sound device.
    if (engine.config().headless)
        AudioDevice::open(true);
    else
        AudioDevice::openLater(false);
    opened_ = true;
    return true;
}

void AudioModule::endFrame() {
    // Every module has drawn and shown the frame by now.
    if (opened_) AudioDevice::openPending();
}

void AudioModule::shutdown() {
    if (!opened_) return;
    opened_ = false;
    AudioDevice::close();
}

}  // namespace engine
