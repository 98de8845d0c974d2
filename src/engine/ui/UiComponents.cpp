#include "engine/ui/UiComponents.h"

#include "engine/Reflection.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

// The index in this table is the TextAnchor value, three columns to a row, so the order has to
// match the enum: "MiddleRight" is row 1, column 2, giving 1 * 3 + 2 = 5.
const char* const kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                    "LowerLeft",  "LowerCenter",  "LowerRight"};

// An alignment by name ("MiddleCenter") or by number (0 = UpperLeft ... 8 = LowerRight).
void readAlignment(Text& t, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
        // The bound 9 is the length of kAnchorNames and has to change with it. The comparison is
        // exact, so "middlecenter" matches nothing.
        for (int i = 0; i < 9; ++i)
            if (j.get<std::string>() == kAnchorNames[i]) {
                t.alignment = static_cast<TextAnchor>(i);
                return;
            }
        ctx.fail("unknown text alignment \"" + j.get<std::string>() + "\"");
    }
    int v = 0;
    FieldCodec<int>::read(j, v, ctx);
    // The range is tested before the cast because static_cast would turn a number such as 9 into a
    // TextAnchor that names no alignment.
    if (v < 0 || v > 8) ctx.fail("text alignment must be 0 to 8, found " + std::to_string(v));
    t.alignment = static_cast<TextAnchor>(v);
}

}  // namespace

void registerUiComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& reg = ComponentRegistry::global();
    reg.add<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
    reg.addEnum<ScreenMatchMode>({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                  {"Expand", ScreenMatchMode::Expand}});
    reg.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder);
    reg.add<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    reg.add<Graphic>("Graphic")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("material", &Graphic::material);
    reg.add<Image>("Image")
        .base("Graphic")
        .field("sprite", std::function<void(Image&, const Json&, ReadContext&)>(
                             [](Image& i, const Json& j, ReadContext& ctx) {
                                 i.setSpriteName(SpriteLibrary::readName(j, ctx));
                             }))
        .field("cornerRadius", &Image::cornerRadius)
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillAmount", &Image::fillAmount);
    reg.add<Text>("Text")
        .base("Graphic")
        .field("text", std::function<void(Text&, const Json&, ReadContext&)>(
                           [](Text& t, const Json& j, ReadContext& ctx) {
                               FieldCodec<std::string>::read(j, t.text, ctx);
                               if (t.text.size() > Text::kMaxTemplateBytes)
                                   ctx.fail("a text of " + std::to_string(t.text.size()) +
                                            " bytes, more than the " +
                                            std::to_string(Text::kMaxTemplateBytes) +
                                            " a template's text may have");
                           }))
        .field("fontSize", &Text::fontSize, 1, 1000)
        .field("alignment", std::function<void(Text&, const Json&, ReadContext&)>(readAlignment))
        .field("fontStyle", &Text::fontStyle)
        .field("lineSpacing", &Text::lineSpacing)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("minSize", &Text::minSize, 1, 1000)
        .field("maxSize", &Text::maxSize, 1, 1000)
        .field("outline", &Text::outline)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth, 0.0f, 100.0f)
        .field("shadow", &Text::shadow)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset)
        .field("font", &Text::font);
    reg.add<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
    reg.add<Button>("Button")
        .base("Selectable")
        .field("onClick", &Button::onClick)
        .method("press", &Button::press);
    reg.add<Toggle>("Toggle")
        .base("Selectable")
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphicObject)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("setIsOn", &Toggle::setIsOn);
    reg.add<Slider>("Slider")
        .base("Selectable")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue);
    reg.add<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("clipContent", &ScrollRect::clipContent)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .method("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition);
    reg.add<DragArea>("DragArea")
        .field("size", &DragArea::size)
        .field("priority", &DragArea::priority);
}

}  // namespace engine
