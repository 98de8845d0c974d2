#pragma once
// Reading a pool template from a scene: {"ref": "path"} names an object of the
// scene, {"resource": "path"} or {"asset": "id"} a template asset.

#include "engine/Reflection.h"
#include "engine/Template.h"
#include "gameplay/ObjectPool.h"

template <>
struct engine::FieldCodec<PoolTemplate> {
    static void read(const Json& j, PoolTemplate& v, ReadContext& ctx) {
        v = PoolTemplate();
        if (j.is_null()) return;
        if (!j.is_object())
            ctx.fail("expected a pool template {\"ref\": ...} or {\"resource\": ...}, found " +
                     std::string(j.type_name()));
        if (j.contains("ref")) {
            FieldCodec<Ref<GameObject>>::read(j, v.object, ctx);
        } else if (j.contains("resource") || j.contains("asset")) {
            FieldCodec<std::shared_ptr<Template>>::read(j, v.asset, ctx);
            if (!v.asset) ctx.fail("the pool template asset could not be loaded");
        } else {
            ctx.fail("a pool template needs \"ref\", \"resource\" or \"asset\"");
        }
    }
    static OrderedJson write(const PoolTemplate&) { return nullptr; }
    static void remap(PoolTemplate& v, const RemapTable& t) {
        FieldCodec<Ref<GameObject>>::remap(v.object, t);
    }
};
