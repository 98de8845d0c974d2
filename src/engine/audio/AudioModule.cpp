#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/RenderModule.h"

namespace engine {

AudioModule::~AudioModule() {
    shutdown();
}

bool AudioModule::start(Engine& engine, std::string* /*error*/) {
    engine_ = &engine;
    framesWaited_ = 0;
    AudioClip::registerLoader();
    // Headless runs open the dummy device at once, so that they stay deterministic. A
    // window's game shows its first screen before looking for the sound device.
    if (engine.config().headless)
        AudioDevice::open(true);
    else
        AudioDevice::openLater(false);
    opened_ = true;
    return true;
}

void AudioModule::endFrame() {
    if (!opened_) return;
    if (AudioDevice::opening()) {
        AudioDevice::takeOpened();
        return;
    }
    if (!AudioDevice::pending()) return;
    // Every module has drawn and shown the frame by now: the device opens after the
    // first frame that showed the screens (the first frames may show only the scene),
    // on a thread of its own, so that the frames go on meanwhile.
    const RenderModule* render = engine_ ? engine_->module<RenderModule>() : nullptr;
    if (render && !render->presentedScreens() && ++framesWaited_ < kMaxFramesBeforeOpening) return;
    AudioDevice::openInBackground();
}

void AudioModule::shutdown() {
    if (!opened_) return;
    opened_ = false;
    AudioDevice::close();
}

}  // namespace engine
