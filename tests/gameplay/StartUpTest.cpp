/*
 * Starts the game's manager registry by adding a GameEntry component to a world object, then
 * checks what was registered, in which order, and what was logged. The log lines captured by the
 * fixture are the main evidence: each registration announces itself there, and so do the handlers
 * on the message bus. The second test follows one bus subscription from the frame after start-up
 * until its owner is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameEntry.h"
#include "framework/Game.h"
#include "framework/MonoSingleton.h"
#include "framework/RegistryFixture.h"
#include "services/DelegateMgr.h"

namespace {

class StartUpTest : public RegistryFixture {
  protected:
    // Picks the lines that begin with the coloured test tag and cuts the tag off; the tag is 29
    // characters long, so the two literals must change together.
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
    // Closing the registry and dropping the captured lines lets GameEntry register from nothing,
    // with the early DelegateMgr and its log lines out of the counts below.
    Game::Close();
    lines.clear();

    world.createObject("GameEntry")->addComponent<Brisko::GameEntry>();

    EXPECT_TRUE(Game::isInited);
    EXPECT_NE(Game::dMgr, nullptr);
    EXPECT_EQ(Game::GetMgr<Vorn::DelegateMgr>(), Game::dMgr);
    // Every row of the fourteen-row table, in its order; the created managers are
    // numbered children of the registry object.
    const std::vector<std::string> table = {
        "LoaderMgr",   "ConfigMgr",        "DelegateMgr",     "SaverMgr",        "CommonMgr",
        "LocalizeMgr", "AnalyserMgr",      "AudioMgr",        "FpsMgr",          "ProcessMgr",
        "UIMgr",       "Sdk_VibrationMgr", "Sdk_FacebookMgr", "Sdk_RateMyAppMgr"};
    const auto& keys = Game::Instance()->mgrNameList();
    EXPECT_EQ(keys, table);
    std::vector<std::string> children;
    for (const auto& child : Game::Instance()->gameObject().children())
        children.push_back(child->name());
    // The number is the manager's place in the table counted from 1, not among the children, so
    // rows without a child object leave gaps: 3 and 4 are missing between ConfigMgr and CommonMgr.
    EXPECT_EQ(children, (std::vector<std::string>{"1:LoaderMgr", "2:ConfigMgr", "5:CommonMgr",
                                                  "6:LocalizeMgr", "9:FpsMgr", "10:ProcessMgr",
                                                  "14:Sdk_RateMyAppMgr"}));

    // Each registration is announced in order, and the bus check comes last.
    auto tests = testLines();
    // Fourteen announcements and one line from the bus check make fifteen; index 2 is therefore
    // the table's third row.
    ASSERT_EQ(tests.size(), table.size() + 1);
    EXPECT_EQ(tests[2], "add mgr : Vorn.DelegateMgr");
    EXPECT_EQ(tests[13], "add mgr : Vorn.Sdk_RateMyAppMgr");
    EXPECT_EQ(tests.back(), "2");
}

TEST_F(StartUpTest, TheSkipButtonIsHeardFromTheNextFrame) {
    auto* entry = world.createObject("GameEntry")->addComponent<Brisko::GameEntry>();
    Vorn::DelegateMgr* bus = Game::GetMgr<Vorn::DelegateMgr>();
    engine::Button* pressed = nullptr;
    // The handler is not subscribed during the frame that creates the entry, so this event logs
    // nothing; the same event after one step does.
    bus->Fire(pressed, "UI_InGameJump");
    EXPECT_FALSE(logged("<color=#00628E>[Test]</color>我跳过了游戏哦！"));

    step();
    bus->Fire(pressed, "UI_InGameJump");
    EXPECT_TRUE(logged("<color=#00628E>[Test]</color>我跳过了游戏哦！"));

    world.destroyImmediate(&entry->gameObject());
    EXPECT_FALSE(bus->HasOwner(entry)) << "start-up's subscriptions go with it";
}

}  // namespace
