#pragma once
// Runs a band of light over an image widget at regular intervals: the widget
// gets a private copy of a light-sweep material, fed with this component's
// colour, power, width, angle, duration, interval and offset. While the widget
// is being scaled (an opening animation, say) the parameters are left alone.

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Graphic;
class Material;
class Texture;
}  // namespace engine

class ImageFlashEffect : public engine::Component {
  public:
    static constexpr const char* kMissingMaterial = "Metarial is miss";
    static constexpr const char* kWrongGraphic =
        "FlashEffec need component type of Image、RawImage";
    static constexpr const char* kDurationTooLong =
        "ImageFlashEffect.UpdateParam:Duration need less Interval";

    std::shared_ptr<engine::Material> Material;
    std::shared_ptr<engine::Texture> OverrideTexture;
    float Scale = 1;
    float Angle = 45;
    float Duration = 1;
    // Must exceed Duration; corrected to Duration + 0.5 when it does not.
    float Interval = 3;
    float OffSet = 0;
    engine::Color Color = engine::Color::white();
    float Power = 1;

    ImageFlashEffect() = default;
    ImageFlashEffect(const ImageFlashEffect& o)
        : Component(o),
          Material(o.Material),
          OverrideTexture(o.OverrideTexture),
          Scale(o.Scale),
          Angle(o.Angle),
          Duration(o.Duration),
          Interval(o.Interval),
          OffSet(o.OffSet),
          Color(o.Color),
          Power(o.Power) {}

    void UpdateParam();
    // The private copy, once made.
    const std::shared_ptr<engine::Material>& dynamicMaterial() const { return mDynaMaterial; }

    void onUpdate() override;

  private:
    std::shared_ptr<engine::Material> mDynaMaterial;
    engine::Ref<engine::Graphic> mGraphic;
    bool isStart = false;
    // Each fault is reported once, not on every frame it persists.
    bool reportedMissing_ = false;
    bool reportedGraphic_ = false;
};
