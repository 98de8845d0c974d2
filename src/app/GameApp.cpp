#include "app/GameApp.h"

#include "app/GameEntry.h"
#include "app/LevelStarter.h"
#include "app/ProcessComponents.h"
#include "app/SavingNotice.h"
#include "app/StartBalls.h"

#include "engine/EventLog.h"
#include "engine/OutputFile.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/Physics2DWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/EventSystemModule.h"
#include "engine/ui/UiComponents.h"
#include "framework/FrameworkComponents.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/EffectComponents.h"
#include "gameplay/GameConst.h"
#include "gameplay/GameMgr.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/GameplayCoreComponents.h"
#include "gameplay/PictureImport.h"
#include "media/LocalizationComponents.h"
#include "media/MediaComponents.h"
#include "platform/PlatformComponents.h"
#include "platform/PlatformServices.h"
#include "platform/ProfileSwitches.h"
#include "platform/ads/OverlayAdPresenter.h"
#include "screens/ScreenComponents.h"
#include "screens/ScreenPreview.h"
#include "services/ConfigMgr.h"
#include "services/ConfigTableLoader.h"
#include "services/DataComponents.h"
#include "services/LoaderComponents.h"
#include "services/records/BeatLevelConfig.h"
#include "services/records/DropProConfig.h"
#include "services/records/DropProNumConfig.h"
#include "services/records/StringLocalizationConfig.h"
#include "shapes/LevelCheck.h"
#include "shapes/ShapeComponents.h"
#include "ui/WidgetComponents.h"
#include "ui/WindowComponents.h"
#include "utilities/Utils.h"

namespace app {

// Runs its body once per process, however many GameApp objects or benchmarks call it. A new
// component type needs its register call in this list before a scene can name it.
void registerAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerPhysicsComponents();
    engine::registerAudioComponents();
    engine::registerRenderComponents();
    engine::registerUiComponents();
    engine::registerAnimComponents();
    registerLoaderComponents();
    Vorn::registerWindowComponents();
    registerFrameworkComponents();
    registerDataComponents();
    registerShapeComponents();
    registerGameplayCoreComponents();
    registerGameplayComponents();
    // The utilities cannot see the level state; they ask through this.
    Utils::IsLevelPlaying = [] {
        // Looked up on each call and not captured, because this is set up before a scene exists.
        // Without a GameMgr the answer is false.
        GameMgr* mgr = GameMgr::Instance();
        return mgr && mgr->CurrentState() == GameState::Playing;
    };
    registerEffectComponents();
    registerPlatformComponents();
    registerMediaComponents();
    registerLocalizationComponents();
    registerWidgetComponents();
    registerScreenComponents();
    registerProcessComponents();
    registerGameEntry();
}

namespace {

// Whether a template tree, or one it includes, holds the start-up component.
bool startsTheGame(const engine::Json& node, int depth) {
    if (depth > engine::Template::kMaxDepth) return false;
    if (node.is_array()) {
        for (const auto& n : node)
            if (startsTheGame(n, depth + 1)) return true;
        return false;
    }
    if (!node.is_object()) return false;
    if (auto c = node.find("components"); c != node.end() && c->is_array())
        for (const auto& component : *c)
            if (component.is_object())
                if (auto type = component.find("type");
                    type != component.end() && *type == "GameEntry")
                    return true;
    if (auto t = node.find("template"); t != node.end() && t->is_string())
        if (auto included =
                engine::Resources::instance().load<engine::Template>(t->get<std::string>()))
            if (startsTheGame(included->data(), depth + 1)) return true;
    for (const char* key : {"root", "roots", "children"})
        if (auto it = node.find(key); it != node.end() && startsTheGame(*it, depth + 1))
            return true;
    return false;
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {
    registerAllComponents();
    // The services below the gameplay layer (sounds, haptics) follow the profile's switches.
    platform::ProfileSwitches::install([] { return GameConst::isAudioOn; },
                                       [] { return GameConst::isVibOn; });
    Log::useLog = options_.verbose;
    if (options_.lang == "cn")
        engine::Device::overrideLanguage(engine::SystemLanguage::ChineseSimplified);
    if (options_.lang == "en") engine::Device::overrideLanguage(engine::SystemLanguage::English);
    // A headless game run is watched through its event log and its final screenshot,
    // so it draws only that one frame.
    if (options_.engine.headless) options_.engine.drawHeadlessFrames = false;
    engine_ = std::make_unique<engine::Engine>(options_.engine);
    // A level is checked against the limits before anything is built from it.
    engine::Resources::instance().setFolderRules(std::string(GameConst::LevelPath),
                                                 LevelCheck::folderRules());
    // Rendering first: the event system hit-tests what was laid out for drawing.
    engine_->addModule(std::make_unique<engine::RenderModule>());
    engine_->addModule(std::make_unique<engine::EventSystemModule>());
    engine_->addModule(std::make_unique<engine::AudioModule>());
    // The playfield's bodies join the world's physics as the scene wakes them.
    engine::Physics2DWorld::install(engine_->world());

    // Platform services: which device the game acts as, and the demo ad network's forced outcome.
    auto& services = platform::PlatformServices::instance();
    services.reset();
    services.setPlatform(platform::parsePlatformKind(options_.platform));
    if (!options_.adOutcome.empty())
        services.setAdOutcome(platform::parseAdOutcome(options_.adOutcome));
    // The demo ad network draws its ads in the game's own UI on the simulated phone.
    if (services.platform() == platform::PlatformKind::PhoneSim) {
        static platform::OverlayAdPresenter adPresenter;
        if (platform::DemoAdNetwork* demo = services.demoAdNetwork())
            demo->setPresenter(&adPresenter);
    }
}

// Covers a GameApp that goes out of scope without an explicit shutdown, also when start() failed
// or was never called.
GameApp::~GameApp() {
    shutdown();
}

bool GameApp::start(std::string* error) {
    const std::string clash =
        fileClash(options_, options_.engine.dataDir.empty() ? engine::defaultDataDirectory()
                                                            : options_.engine.dataDir);
    if (!clash.empty()) {
        if (error) *error = clash;
        return false;
    }
    // Said before the run rather than after it.
    if (!options_.autoplayReport.empty())
        if (std::string why =
                engine::OutputFile::refusal(options_.autoplayReport, "the soak report");
            !why.empty()) {
            if (error) *error = why;
            return false;
        }
    if (!engine_->start(error)) return false;
    engine::EventLog::write("engine", "start", {{"headless", options_.engine.headless}});
    std::string why;
    auto scene = engine::Resources::instance().load<engine::Template>("scenes/main", &why);
    if (!scene) {
        if (error) *error = "the first scene cannot be loaded: " + why;
        return false;
    }
    // Nothing of the game runs without the start-up component: said before every
    // part of the scene reports each manager it misses.
    if (!startsTheGame(scene->data(), 0)) {
        if (error)
            *error = scene->file() +
                     ": the first scene does not start the game (it needs a GameEntry component)";
        return false;
    }
    try {
        engine_->world().loadScene(*scene);
        // The tables the game reads must be there: a misspelled configType stops
        // start-up here rather than the first level start.
        if (auto* configs = Game::GetMgr<Vorn::ConfigMgr>())
            configs->RequireTables({Vorn::Type::of<Brisko::Common::BeatLevelConfig>(),
                                    Vorn::Type::of<Brisko::Common::DropProConfig>(),
                                    Vorn::Type::of<Brisko::Common::DropProNumConfig>(),
                                    Vorn::Type::of<Brisko::Common::StringLocalizationConfig>()});
    } catch (const engine::TemplateError& e) {
        if (error) *error = e.what();  // names its file, object and field
        return false;
    } catch (const Vorn::ConfigTableError& e) {
        if (error) *error = e.what();  // names its table
        return false;
    } catch (const std::exception& e) {
        // A part of the scene that could not start names itself, not the scene.
        if (error) *error = scene->file() + ": " + e.what();
        return false;
    }
    engine::EventLog::write("scene", "main");
    if (engine::Settings::instance().sharedWithAnotherGame())
        engine_->world().createObject("SavingNotice")->addComponent<SavingNotice>();
    if (!options_.screen.empty())
        engine_->world().createObject("ScreenPreview")->addComponent<ScreenPreview>()->screen =
            options_.screen;
    // Pictures dropped on the window (and --import) become levels.
    engine_->world().createObject("PictureImport")->addComponent<PictureImport>()->startWith =
        options_.importFile;
    if (options_.level > 0)
        engine_->world().createObject("LevelStarter")->addComponent<LevelStarter>()->level =
            options_.level;
    if (options_.balls > 0) {
        auto* start = engine_->world().createObject("StartBalls")->addComponent<StartBalls>();
        start->balls = options_.balls;
        start->hold = options_.holdBalls;
    }
    if (options_.autoplay) {
        auto* player = engine_->world().createObject("AutoPlayer")->addComponent<AutoPlayer>();
        player->game = engine::Ref<GameMgr>(GameMgr::Instance());
        player->seed = options_.engine.seed.value_or(1);
        player->reportFile = options_.autoplayReport;
        player->reportLevels = options_.autoplayLevels;
    }
    return true;
}

void GameApp::shutdown() {
    if (!engine_) return;
    // Logged before the engine shuts down, while it is still up to give its frame count.
    engine::EventLog::write("engine", "quit", {{"frames", engine_->framesRun()}});
    engine_->shutdown();
}

}  // namespace app
