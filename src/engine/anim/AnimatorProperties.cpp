/*
 * Keeps two process-wide tables of setters, one keyed by component type and property, the other by
 * object property alone, and hands out pointers into them. Registration has to come before lookup,
 * since a property not yet in its table yields nullptr. The pointers stay usable because map nodes
 * don't move and entries are never removed.
 */
#include "engine/anim/AnimatorProperties.h"

#include <map>

#include "engine/GameObject.h"

namespace engine {

namespace {
std::map<std::pair<std::string, std::string>, AnimatorProperties::Setter, std::less<>>&
componentSetters() {
    // Built on first use, so registration also works from another file's static initialiser.
    static std::map<std::pair<std::string, std::string>, AnimatorProperties::Setter, std::less<>>
        map;
    return map;
}
std::map<std::string, AnimatorProperties::ObjectSetter, std::less<>>& objectSetters() {
    static std::map<std::string, AnimatorProperties::ObjectSetter, std::less<>> map;
    return map;
}
}  // namespace

void AnimatorProperties::add(std::string componentType, std::string property, Setter setter) {
    // Assigning to an existing entry keeps its address, so a pointer handed out earlier then calls
    // the new setter.
    componentSetters()[{std::move(componentType), std::move(property)}] = std::move(setter);
}

void AnimatorProperties::addObjectProperty(std::string property, ObjectSetter setter) {
    objectSetters()[std::move(property)] = std::move(setter);
}

const AnimatorProperties::Setter* AnimatorProperties::find(std::string_view componentType,
                                                           std::string_view property) {
    auto& map = componentSetters();
    // Each lookup copies both names into strings, so keep the returned pointer rather than
    // searching every frame.
    auto it = map.find(std::pair<std::string, std::string>(componentType, property));
    return it == map.end() ? nullptr : &it->second;
}

const AnimatorProperties::ObjectSetter* AnimatorProperties::findObjectProperty(
    std::string_view property) {
    auto& map = objectSetters();
    auto it = map.find(property);
    return it == map.end() ? nullptr : &it->second;
}

void AnimatorProperties::registerObjectProperties() {
    addObjectProperty("localPosition.x", [](GameObject& o, float v) {
        // The other axes are read back so that curves combine: from (1, 2, 3), 5 on x and then 7
        // on y gives (5, 7, 3).
        Vec3 p = o.localPosition();
        o.setLocalPosition({v, p.y, p.z});
    });
    addObjectProperty("localPosition.y", [](GameObject& o, float v) {
        Vec3 p = o.localPosition();
        o.setLocalPosition({p.x, v, p.z});
    });
    // Sets z too, and overwrites what a .x or .y curve wrote before it.
    addObjectProperty("localScale", [](GameObject& o, float v) { o.setLocalScale({v, v, v}); });
    addObjectProperty("localScale.x", [](GameObject& o, float v) {
        Vec3 s = o.localScale();
        o.setLocalScale({v, s.y, s.z});
    });
    addObjectProperty("localScale.y", [](GameObject& o, float v) {
        Vec3 s = o.localScale();
        o.setLocalScale({s.x, v, s.z});
    });
    addObjectProperty("localRotation", [](GameObject& o, float v) { o.setLocalRotation(v); });
    // A curve is continuous; the flag follows whether it is past halfway.
    addObjectProperty("active", [](GameObject& o, float v) {
        // 0.5 counts as active, 0.49 does not. setActive is called only on a change, not for every
        // sample.
        if (o.activeSelf() != (v >= 0.5f)) o.setActive(v >= 0.5f);
    });
}

}  // namespace engine
