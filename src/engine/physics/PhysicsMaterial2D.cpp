/*
 * Builds a surface material from JSON, where a missing key keeps its default and a negative value
 * is reported.
 */
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

std::shared_ptr<Asset> PhysicsMaterial2D::fromJson(const Json& data, ReadContext& ctx) {
    auto m = std::make_shared<PhysicsMaterial2D>();
    std::string field = ctx.field;
    auto readNumber = [&](const char* name, float& out) {
        auto it = data.find(name);
        if (it == data.end()) return;
        // Extends the error path to the nested key: sharedMaterial becomes
        // sharedMaterial.friction.
        ctx.field = field.empty() ? name : field + "." + name;
        FieldCodec<float>::read(*it, out, ctx);
    };
    readNumber("friction", m->friction);
    readNumber("bounciness", m->bounciness);
    // Restored first, so the sign checks report under the asset's own field.
    ctx.field = field;
    if (m->friction < 0) ctx.fail("friction must not be negative");
    if (m->bounciness < 0) ctx.fail("bounciness must not be negative");
    return m;
}

}  // namespace engine
