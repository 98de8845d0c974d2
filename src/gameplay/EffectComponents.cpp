/*
 * Describes ImageFlashEffect to the global component registry, tying each template key to the
 * member it fills. Most keys map straight to a member, but OverrideTexture goes through its own
 * reader, which turns a sprite name into a texture.
 */
#include "gameplay/EffectComponents.h"

#include <functional>
#include <string>

#include "engine/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "gameplay/ImageFlashEffect.h"

void registerEffectComponents() {
    using engine::Json;
    using engine::ReadContext;
    engine::ComponentRegistry::global()
        .add<ImageFlashEffect>("ImageFlashEffect")
        .field("Material", &ImageFlashEffect::Material)
        .field("OverrideTexture",
               std::function<void(ImageFlashEffect&, const Json&, ReadContext&)>(
                   [](ImageFlashEffect& e, const Json& j, ReadContext& ctx) {
                       // An explicit null clears the override instead of being read as a name.
                       if (j.is_null()) {
                           e.OverrideTexture.reset();
                           return;
                       }
                       std::string name;
                       engine::FieldCodec<std::string>::read(j, name, ctx);
                       auto sprite = engine::SpriteLibrary::find(name);
                       // This call has to leave the reader, because the next line dereferences the
                       // sprite.
                       if (!sprite) ctx.fail("the override picture '" + name + "' was not found");
                       // Only the sprite's texture is kept, so the effect knows nothing of the
                       // sprite it came from.
                       e.OverrideTexture = sprite->texture();
                   }))
        .field("Scale", &ImageFlashEffect::Scale)
        .field("Angle", &ImageFlashEffect::Angle)
        .field("Duration", &ImageFlashEffect::Duration)
        .field("Interval", &ImageFlashEffect::Interval)
        .field("OffSet", &ImageFlashEffect::OffSet)
        .field("Color", &ImageFlashEffect::Color)
        .field("Power", &ImageFlashEffect::Power);
}
