#pragma once
// A developer's button target that sends one test event through the facade.

#include "engine/Component.h"

class TestFBAppEvent : public engine::Component {
  public:
    TestFBAppEvent() = default;
    TestFBAppEvent(const TestFBAppEvent& other) : engine::Component(other) {}
    void AddAppEvent();
};
