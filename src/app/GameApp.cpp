#include "app/GameApp.h"

#include "engine/EventLog.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "framework/Log.h"

namespace app {

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
}

GameApp::GameApp(Options options) : options_(std::move(options)) {
    registerAllComponents();
    Log::useLog = options_.verbose;
    if (options_.lang == "cn") engine::Device::overrideLanguage(engine::SystemLanguage::ChineseSimplified);
    if (options_.lang == "en") engine::Device::overrideLanguage(engine::SystemLanguage::English);
    engine_ = std::make_unique<engine::Engine>(options_.engine);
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
