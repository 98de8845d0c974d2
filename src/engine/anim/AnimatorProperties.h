#pragma once
// AnimatorProperties: the float properties animation curves may drive, by
// component type name and property name. Components that want to be animated
// register their setters once at start-up:
//
//   engine::AnimatorProperties::add("CanvasGroup", "alpha",
//       [](engine::Component& c, float v) { static_cast<CanvasGroup&>(c).setAlpha(v); });
//
// The object's own properties (localPosition.x, localScale, active, ...) are
// registered with addObjectProperty; curves name them with no component.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

class AnimatorProperties {
  public:
    using Setter = std::function<void(Component&, float)>;
    using ObjectSetter = std::function<void(GameObject&, float)>;

    // Registering a property again replaces its setter.
    static void add(std::string componentType, std::string property, Setter setter);
    static void addObjectProperty(std::string property, ObjectSetter setter);
    static const Setter* find(std::string_view componentType, std::string_view property);
    static const ObjectSetter* findObjectProperty(std::string_view property);
    // localPosition.x/.y, localScale (uniform) and localScale.x/.y, localRotation, active.
    static void registerObjectProperties();
};

}  // namespace engine
