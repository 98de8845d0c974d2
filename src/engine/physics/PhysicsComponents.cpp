/*
 * Registers physics components and their material asset for building from JSON, pairing field
 * names with functions that decode a value and pass it to the component's setter. Because setters
 * are used rather than members, a value read onto a simulated component has the same effects as
 * one set by code. The reader helper makes these functions, except for the body type, which needs
 * a range check. Registration changes global registries, so it has to run before JSON that uses
 * these names is read.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/Asset.h"
#include "engine/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// V and T must be named by the caller, as the argument does not reveal them; Set is deduced from
// the lambda. The setter is captured by value because the returned function outlives this call.
template <typename V, typename T, typename Set>
auto reader(Set set) {
    return std::function<void(T&, const Json&, ReadContext&)>(
        [set](T& c, const Json& j, ReadContext& ctx) {
            // Value-initialised, so a bool or float starts as false or 0 rather than
            // indeterminate.
            V v{};
            FieldCodec<V>::read(j, v, ctx);
            set(c, v);
        });
}

}  // namespace

void registerPhysicsComponents() {
    AssetKinds::add("PhysicsMaterial2D", &PhysicsMaterial2D::fromJson);

    auto& reg = ComponentRegistry::global();
    reg.add<Rigidbody2D>("Rigidbody2D")
        .field("bodyType",
               std::function<void(Rigidbody2D&, const Json&, ReadContext&)>(
                   [](Rigidbody2D& rb, const Json& j, ReadContext& ctx) {
                       int t = 0;
                       FieldCodec<int>::read(j, t, ctx);
                       // Casting an int to the enum checks nothing, so the range is tested on the
                       // int: 2 gives Static, while 3 is reported.
                       if (t < 0 || t > 2)
                           ctx.fail("body type must be 0 (dynamic), 1 (kinematic) or 2 (static)");
                       rb.setBodyType(static_cast<RigidbodyType2D>(t));
                   }))
        .field("isKinematic",
               reader<bool, Rigidbody2D>([](Rigidbody2D& rb, bool v) { rb.setIsKinematic(v); }))
        .field("gravityScale",
               reader<float, Rigidbody2D>([](Rigidbody2D& rb, float v) { rb.setGravityScale(v); }))
        .field("continuous",
               reader<bool, Rigidbody2D>([](Rigidbody2D& rb, bool v) { rb.setContinuous(v); }))
        .field("freezeRotation",
               reader<bool, Rigidbody2D>([](Rigidbody2D& rb, bool v) { rb.setFreezeRotation(v); }))
        .field("interpolate",
               reader<bool, Rigidbody2D>([](Rigidbody2D& rb, bool v) { rb.setInterpolate(v); }))
        .field("velocity",
               reader<Vec2, Rigidbody2D>([](Rigidbody2D& rb, Vec2 v) { rb.setVelocity(v); }));

    reg.add<Collider2D>("Collider2D")
        .field("isTrigger",
               reader<bool, Collider2D>([](Collider2D& c, bool v) { c.setIsTrigger(v); }))
        .field("offset", reader<Vec2, Collider2D>([](Collider2D& c, Vec2 v) { c.setOffset(v); }))
        .field("sharedMaterial", reader<std::shared_ptr<PhysicsMaterial2D>, Collider2D>(
                                     [](Collider2D& c, std::shared_ptr<PhysicsMaterial2D> m) {
                                         // The pointer is this lambda's own copy, so moving it
                                         // hands over the reference without another count.
                                         c.setSharedMaterial(std::move(m));
                                     }));

    reg.add<CircleCollider2D>("CircleCollider2D")
        .base("Collider2D")
        .field("radius", reader<float, CircleCollider2D>(
                             [](CircleCollider2D& c, float v) { c.setRadius(v); }));
    reg.add<BoxCollider2D>("BoxCollider2D")
        .base("Collider2D")
        .field("size", reader<Vec2, BoxCollider2D>([](BoxCollider2D& c, Vec2 v) { c.setSize(v); }));
}

}  // namespace engine
