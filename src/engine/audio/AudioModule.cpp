#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

AudioModule::~AudioModule() {
    shutdown();
}

bool AudioModule::start(Engine& engine, std::string* /*error*/) {
    AudioClip::registerLoader();
    AudioDevice::open(engine.config().headless);
    opened_ = true;
    return true;
}

void AudioModule::shutdown() {
    if (!opened_) return;
    opened_ = false;
    AudioDevice::close();
}

}  // namespace engine
