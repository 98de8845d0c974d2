#include "app/GameEntry.h"

#include <cstdint>

#include "app/ProcessMgr.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/async/Scheduler.h"
#include "framework/Game.h"
#include "framework/Log.h"
#include "framework/MonoSingleton.h"
#include "media/AudioMgr.h"
#include "media/CommonMgr.h"
#include "media/FpsMgr.h"
#include "media/LocalizeMgr.h"
#include "platform/AnalyserMgr.h"
#include "platform/Sdk_FacebookMgr.h"
#include "platform/Sdk_RateMyAppMgr.h"
#include "platform/Sdk_VibrationMgr.h"
#include "services/ConfigMgr.h"
#include "services/DelegateMgr.h"
#include "services/LoaderMgr.h"
#include "services/SaverMgr.h"
#include "ui/UIMgr.h"

namespace Brisko {

namespace {

// Registers the first component of type T among the loaded objects (an empty
// entry when the scene has none).
template <typename T>
void addFound() {
    Vorn::ISingleton* found = engine::World::current().findObjectOfType<T>();
    Game::AddMgr(Vorn::Type::of<T>(), found);
}

}  // namespace

void GameEntry::onAwake() {
    try {
        registerManagers();
    } catch (...) {
        // A manager that cannot start (a damaged table) ends the run; its error is
        // the one to say.
        Game::StartFailed();
        throw;
    }

    // Every component manager of the scene under its own key; all of them are
    // registered by now, so this only confirms them.
    for (auto* mgr : engine::World::current().findObjectsOfType<Vorn::MonoSingleton<>>())
        Game::AddMgr(mgr->managerType(), dynamic_cast<Vorn::ISingleton*>(mgr));

    Game::isInited = true;

    if (auto* bus = Game::GetMgr<Vorn::DelegateMgr>()) {
        bus->Sub<int32_t>(this, [](int32_t value) { Log::Test(value); });
        bus->Fire<int32_t>(2);
    }

    startRoutine(afterFirstFrame());
}

// The registration table, in its fixed order: each manager's creation step
// may use the managers above it.
void GameEntry::registerManagers() {
    // 1: LoaderMgr, create -> "1:LoaderMgr"
    Game::AddMgr<Vorn::LoaderMgr>();
    // 2: ConfigMgr, create -> "2:ConfigMgr"
    Game::AddMgr<Vorn::ConfigMgr>();
    // 3: DelegateMgr, construct; the registry also keeps it in dMgr.
    Game::dMgr = Game::AddMgr<Vorn::DelegateMgr>(false);
    // 4: SaverMgr, construct
    Game::AddMgr<Vorn::SaverMgr>(false);
    // 5: CommonMgr, create -> "5:CommonMgr"
    Game::AddMgr<Vorn::CommonMgr>();
    // 6: LocalizeMgr, create -> "6:LocalizeMgr"
    Game::AddMgr<Brisko::LocalizeMgr>();
    // 7: AnalyserMgr, construct
    Game::AddMgr<Vorn::AnalyserMgr>(false);
    // 8: AudioMgr, found in the scene
    addFound<AudioMgr>();
    // 9: FpsMgr, create -> "9:FpsMgr"
    Game::AddMgr<Vorn::FpsMgr>();
    // 10: ProcessMgr, create -> "10:ProcessMgr"
    Game::AddMgr<Vorn::ProcessMgr>();
    // 11: UIMgr, found in the scene
    addFound<Vorn::UIMgr>();
    // 12: Sdk_VibrationMgr, construct
    Game::AddMgr<Vorn::Sdk_VibrationMgr>(false);
    // 13: Sdk_FacebookMgr, construct
    Game::AddMgr<Vorn::Sdk_FacebookMgr>(false);
    // 14: Sdk_RateMyAppMgr, create -> "14:Sdk_RateMyAppMgr"
    Game::AddMgr<Vorn::Sdk_RateMyAppMgr>();
}

engine::Routine GameEntry::afterFirstFrame() {
    co_await engine::nextFrame();
    if (auto* bus = Game::GetMgr<Vorn::DelegateMgr>())
        bus->Sub<engine::Button*>(
            this, [this](engine::Button* button) { TestFunc(button); }, "UI_InGameJump");
}

void GameEntry::TestFunc(engine::Button* /*button*/) {
    Log::Test("我跳过了游戏哦！");
}

}  // namespace Brisko

void registerGameEntry() {
    engine::ComponentRegistry::global().add<Brisko::GameEntry>("GameEntry");
}
