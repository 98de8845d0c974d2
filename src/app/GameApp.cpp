#include "app/GameApp.h"

#include "app/GameEntry.h"

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/anim/AnimComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/EventSystemModule.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/Log.h"
#include "gameplay/GameplayCoreComponents.h"
#include "media/MediaComponents.h"
#include "platform/PlatformComponents.h"
#include "platform/PlatformServices.h"
#include "services/DataComponents.h"
#include "services/LoaderComponents.h"
#include "ui/WindowComponents.h"

namespace app {

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerRenderComponents();
    engine::registerUiComponents();
    engine::registerAnimComponents();
    registerLoaderComponents();
    Vorn::registerWindowComponents();
    registerFrameworkComponents();
    registerDataComponents();
    registerGameplayCoreComponents();
    registerPlatformComponents();
    registerMediaComponents();
    registerGameEntry();
}

GameApp::GameApp(Options options) : options_(std::move(options)) {
    registerAllComponents();
    Log::useLog = options_.verbose;
    if (options_.lang == "cn") engine::Device::overrideLanguage(engine::SystemLanguage::ChineseSimplified);
    if (options_.lang == "en") engine::Device::overrideLanguage(engine::SystemLanguage::English);
    engine_ = std::make_unique<engine::Engine>(options_.engine);
    // Rendering first: the event system hit-tests what was laid out for drawing.
    engine_->addModule(std::make_unique<engine::RenderModule>());
    engine_->addModule(std::make_unique<engine::EventSystemModule>());

    // Platform services: which device the game acts as, and the demo ad network's forced outcome.
    auto& services = platform::PlatformServices::instance();
    services.reset();
    services.setPlatform(platform::parsePlatformKind(options_.platform));
    if (!options_.adOutcome.empty()) services.setAdOutcome(platform::parseAdOutcome(options_.adOutcome));
}

GameApp::~GameApp() { shutdown(); }

bool GameApp::start(std::string* error) {
    if (!engine_->start(error)) return false;
    engine::EventLog::write("engine", "start", {{"headless", options_.engine.headless}});
    auto scene = engine::Resources::instance().load<engine::Template>("scenes/main");
    if (!scene) {
        if (error) *error = "the first scene scenes/main could not be loaded from " + options_.engine.assets.string();
        return false;
    }
    try {
        engine_->world().loadScene(*scene);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    engine::EventLog::write("scene", "main");
    return true;
}

void GameApp::shutdown() {
    if (!engine_) return;
    engine::EventLog::write("engine", "quit", {{"frames", engine_->framesRun()}});
    engine_->shutdown();
}

}  // namespace app
