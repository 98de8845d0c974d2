#pragma once
#include <cstddef>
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
    // After the fixed steps of a frame: bodies that ask for it are shown `alpha` (0 to 1)
    // of the way from where the last step began to where it ended, so that motion
    // advances every frame although steps do not come once a frame.
    virtual void showBetweenSteps(float /*alpha*/) {}
    // Before the fixed steps of a frame: what showBetweenSteps placed goes back where
    // the bodies are, unless code has moved it since.
    virtual void endShowBetweenSteps() {}
    // Bodies that the physics moves (dynamic ones), for frame records.
    virtual size_t movingBodyCount() const { return 0; }
};

}  // namespace engine
