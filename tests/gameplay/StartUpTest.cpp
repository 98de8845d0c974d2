#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameEntry.h"
#include "framework/Game.h"
#include "framework/MonoSingleton.h"
#include "framework/RegistryFixture.h"
#include "services/ConfigMgr.h"
#include "services/DelegateMgr.h"

namespace {

class StartUpTest : public RegistryFixture {
  protected:
    std::vector<std::string> testLines() const {
        std::vector<std::string> out;
        for (auto& t : texts())
            if (t.rfind("<color=#00628E>[Test]</color>", 0) == 0) out.push_back(t.substr(29));
        return out;
    }
};

TEST_F(StartUpTest, RegistersInTableOrderThenChecksTheBus) {
    // A fire before start-up is refused.
    Game::AddMgr<Vorn::DelegateMgr>(false)->Fire(1);
    EXPECT_TRUE(logged("尚未初始化完成"));
    Game::Close();
    lines.clear();

    world.createObject("GameEntry")->addComponent<Brisko::GameEntry>();

    EXPECT_TRUE(Game::isInited);
    EXPECT_NE(Game::dMgr, nullptr);
    EXPECT_EQ(Game::GetMgr<Vorn::DelegateMgr>(), Game::dMgr);
    // The managers that exist so far, in the order of the fourteen-row table.
    const std::vector<std::string> table = {
        "LoaderMgr",   "ConfigMgr",        "DelegateMgr",     "SaverMgr",        "CommonMgr",
        "LocalizeMgr", "AnalyserMgr",      "AudioMgr",        "FpsMgr",          "ProcessMgr",
        "UIMgr",       "Sdk_VibrationMgr", "Sdk_FacebookMgr", "Sdk_RateMyAppMgr"};
    const auto& keys = Game::Instance()->mgrNameList();
    size_t row = 0;
    for (const auto& key : keys) {
        auto it = std::find(table.begin() + static_cast<std::ptrdiff_t>(row), table.end(), key);
        ASSERT_NE(it, table.end()) << key << " is out of table order";
        row = static_cast<size_t>(it - table.begin()) + 1;
    }
    for (const char* required : {"ConfigMgr", "DelegateMgr", "SaverMgr", "AudioMgr", "UIMgr"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), required), keys.end()) << required;

    // Each registration is announced in order, and the bus check comes last.
    auto tests = testLines();
    ASSERT_EQ(tests.size(), keys.size() + 1);
    EXPECT_EQ(tests.back(), "2");
    EXPECT_EQ(tests[static_cast<size_t>(std::find(keys.begin(), keys.end(), "DelegateMgr") -
                                        keys.begin())],
              "add mgr : Vorn.DelegateMgr");

    // Created managers are numbered children of the registry object.
    auto* config = Game::GetMgr<Vorn::ConfigMgr>();
    ASSERT_NE(config, nullptr);
    size_t position =
        static_cast<size_t>(std::find(keys.begin(), keys.end(), "ConfigMgr") - keys.begin()) + 1;
    EXPECT_EQ(config->gameObject().name(), std::to_string(position) + ":ConfigMgr");
    EXPECT_EQ(config->gameObject().parent(), &Game::Instance()->gameObject());
}

TEST_F(StartUpTest, TheSkipButtonIsHeardFromTheNextFrame) {
    auto* entry = world.createObject("GameEntry")->addComponent<Brisko::GameEntry>();
    Vorn::DelegateMgr* bus = Game::GetMgr<Vorn::DelegateMgr>();
    engine::Button* pressed = nullptr;
    bus->Fire(pressed, "UI_InGameJump");
    EXPECT_FALSE(logged("<color=#00628E>[Test]</color>我跳过了游戏哦！"));

    step();
    bus->Fire(pressed, "UI_InGameJump");
    EXPECT_TRUE(logged("<color=#00628E>[Test]</color>我跳过了游戏哦！"));

    world.destroyImmediate(&entry->gameObject());
    EXPECT_FALSE(bus->HasOwner(entry)) << "start-up's subscriptions go with it";
}

}  // namespace
