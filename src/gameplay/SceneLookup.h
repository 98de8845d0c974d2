#pragma once
// Finding the parts of a scene that the level's components work with.

#include <string>

namespace engine {
class GameObject;
class World;
}  // namespace engine

// `path` below the first root of `world` named `name`. A scene that lacks a part
// the game needs is broken content: that is logged, even in a quiet run, and the
// answer is null.
engine::GameObject* FindSceneObject(engine::World& world, const std::string& name,
                                    const std::string& path);
