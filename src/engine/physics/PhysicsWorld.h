#pragma once
// The world's physics: stepped once per fixed step by the frame loop, after the
// fixed-step callbacks, with contact notifications delivered after the step.

namespace engine {

class GameObject;

class PhysicsWorld {
  public:
    virtual ~PhysicsWorld() = default;
    virtual void step(float dt) = 0;
    // Copies transforms written by code into the bodies before a step.
    virtual void syncTransforms() {}
    // An object holding physics components moved or changed layer; true when the
    // change was queued for the next syncTransforms.
    virtual bool objectChanged(GameObject&) { return false; }
};

}  // namespace engine
