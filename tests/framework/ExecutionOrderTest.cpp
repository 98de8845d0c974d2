/*
 * Creates components inside one batch in an order unlike the expected one, and checks that they
 * wake by execution order when the batch ends. Each probe component appends a label to a shared
 * list from onAwake, so the list is the wake order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "framework/Game.h"
#include "framework/MonoSingleton.h"
#include "framework/ScrptsOrderAttribute.h"

namespace Probe {

// Points at the running test's local list; it must be set before a probe wakes, since onAwake does
// not check it.
std::vector<std::string>* g_awakeOrder = nullptr;

// Gives no order of its own, so its place comes from the MonoSingleton base.
class OrderedMgr : public Vorn::MonoSingleton<OrderedMgr> {
  public:
    void onAwake() override { g_awakeOrder->push_back("MonoSingleton"); }
};
class StartUp : public engine::Component {
  public:
    int executionOrder() const override { return Vorn::ScriptsOrder::GameEntry.order; }
    void onAwake() override { g_awakeOrder->push_back("GameEntry"); }
};
class Monitor : public engine::Component {
  public:
    int executionOrder() const override { return Vorn::ScriptsOrder::FpsMgr.order; }
    void onAwake() override { g_awakeOrder->push_back("FpsMgr"); }
};
// Keeps the default order of Component, which puts it after the marked ones although it is added
// first.
class Plain : public engine::Component {
  public:
    void onAwake() override { g_awakeOrder->push_back("unmarked"); }
};
class RecordingGame : public Game {
  public:
    void onAwake() override { g_awakeOrder->push_back("Game"); }
};

}  // namespace Probe

VORN_TYPE_NAME(Probe::OrderedMgr, "Probe.OrderedMgr")

namespace {

TEST(ExecutionOrderTest, MarkedComponentsWakeInOrderWhateverTheirCreationOrder) {
    std::vector<std::string> order;
    Probe::g_awakeOrder = &order;
    engine::World world;
    world.beginBatch();
    engine::GameObject* o = world.createObject("o");
    o->addComponent<Probe::Plain>();
    o->addComponent<Probe::Monitor>();
    o->addComponent<Probe::StartUp>();
    o->addComponent<Probe::OrderedMgr>();
    o->addComponent<Probe::RecordingGame>();
    world.endBatch();
    EXPECT_EQ(order, (std::vector<std::string>{"Game", "MonoSingleton", "GameEntry", "FpsMgr",
                                               "unmarked"}));
    EXPECT_EQ(Vorn::ScrptsOrderAttribute(Vorn::EScriptsOrder::Init, 3).order, -17);
    // The list is about to go out of scope.
    Probe::g_awakeOrder = nullptr;
}

}  // namespace
