#pragma once
// Registration of the animation parts: the Animator component type, the
// "AnimatorController" template asset kind and the object's animatable
// properties. Safe to call more than once.

namespace engine {

void registerAnimComponents();

}  // namespace engine
