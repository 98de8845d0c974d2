/*
 * Feeds a light-sweep material from this component's settings every frame, on a copy made once and
 * then reused. The copy keeps the shared Material unchanged, and because the settings are written
 * again each frame, edits to them show at once.
 */
#include "gameplay/ImageFlashEffect.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void ImageFlashEffect::onUpdate() {
    isStart = true;
    // The comparison is exact: at a horizontal scale of 0.99 nothing is updated, and the widget
    // keeps its last values.
    if (gameObject().localScale().x == 1.0f) UpdateParam();
}

void ImageFlashEffect::UpdateParam() {
    if (!Material) {
        if (!reportedMissing_) engine::EngineLog::warning(kMissingMaterial);
        reportedMissing_ = true;
        return;
    }
    reportedMissing_ = false;
    if (!mGraphic) {
        auto* graphic = gameObject().getComponent<engine::Graphic>();
        // Without an image there is nothing to sweep over.
        if (!graphic || dynamic_cast<engine::Text*>(graphic)) {
            if (!reportedGraphic_) engine::EngineLog::error(kWrongGraphic);
            reportedGraphic_ = true;
            return;
        }
        mGraphic = graphic;
    }
    engine::Graphic* graphic = mGraphic.get();
    auto* image = dynamic_cast<engine::Image*>(graphic);

    if (!mDynaMaterial) {
        mDynaMaterial = std::make_shared<engine::Material>(*Material);
        mDynaMaterial->setName(Material->name() + "(Copy)");
    }

    // Read before the override branch below can take the sprite off the image.
    std::shared_ptr<engine::Texture> picture;
    if (image && image->sprite()) picture = image->sprite()->texture();
    mDynaMaterial->setMainTexture(nullptr);
    if (OverrideTexture) {
        mDynaMaterial->setMainTexture(OverrideTexture);
        if (image) image->setSprite(nullptr);
    } else {
        mDynaMaterial->setMainTexture(picture);
    }

    // With Duration 4 and Interval 3, Interval becomes 4.5. The corrected value is stored, so the
    // next frame passes this check and the warning is not repeated.
    if (Duration > Interval) {
        engine::EngineLog::warning(kDurationTooLong);
        Interval = Duration + 0.5f;
    }

    mDynaMaterial->setColor("_LightColor", Color);
    mDynaMaterial->setFloat("_LightPower", Power);
    mDynaMaterial->setFloat("_LightScale", Scale);
    mDynaMaterial->setFloat("_LightAngle", Angle);
    mDynaMaterial->setFloat("_LightDuration", Duration);
    mDynaMaterial->setFloat("_LightInterval", Interval);
    mDynaMaterial->setFloat("_LightOffSetX", OffSet);

    graphic->material = mDynaMaterial;
}
