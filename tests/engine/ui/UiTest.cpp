// Widgets and the event system on a headless canvas: canvas scaling, Chinese
// text pixels, clicks reaching only the top-most button, drags with their
// threshold, world drag areas behind the UI, canvas groups and the scroll view.

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/render/HeadlessRender.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

class UiFixture : public HeadlessRender {
  protected:
    void bootUi(int w = 540, int h = 960) {
        boot(w, h);
        auto* root = world().createObject("Canvas");
        canvas_ = root->addComponent<Canvas>();
        root->addComponent<RectTransform>();
    }
    // A widget under `parent` (default: the canvas) at a canvas-unit rectangle,
    // anchored at the canvas's bottom-left corner.
    GameObject* widget(const std::string& name, Rect r, GameObject* parent = nullptr) {
        auto* o = world().createObject(name, parent ? parent : &canvas_->gameObject());
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    Button* button(const std::string& name, Rect r, std::vector<std::string>& log,
                   GameObject* parent = nullptr) {
        auto* o = widget(name, r, parent);
        o->addComponent<Image>()->color = {1, 1, 1, 1};
        auto* b = o->addComponent<Button>();
        b->onClick.addListener([&log, name](const CallArg&) { log.push_back(name); });
        return b;
    }
    // Canvas units -> window pixels (y down).
    Vec2 window(Vec2 canvasPoint) const {
        float s = canvas_->scaleFactor();
        return {canvasPoint.x * s, static_cast<float>(Screen::height()) - canvasPoint.y * s};
    }
    void tap(Vec2 canvasPoint) {
        Input::push({PointerEvent::Type::Down, window(canvasPoint)});
        Input::push({PointerEvent::Type::Up, window(canvasPoint)});
        frame();
    }
    Canvas* canvas_ = nullptr;
};

struct DragLog : Component,
                 IPointerDownHandler,
                 IPointerUpHandler,
                 IBeginDragHandler,
                 IDragHandler,
                 IEndDragHandler {
    std::vector<std::string> calls;
    std::vector<PointerData> data;
    void onPointerDown(const PointerData& e) override { add("down", e); }
    void onPointerUp(const PointerData& e) override { add("up", e); }
    void onBeginDrag(const PointerData& e) override { add("begin", e); }
    void onDrag(const PointerData& e) override { add("drag", e); }
    void onEndDrag(const PointerData& e) override { add("end", e); }
    void add(const char* what, const PointerData& e) {
        calls.emplace_back(what);
        data.push_back(e);
    }
};

}  // namespace

TEST_F(UiFixture, CanvasScalesTheReferenceResolutionToTheWindow) {
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {{540, 960, 0, 0.5f},
                          {1080, 1920, 0, 1},
                          {540, 960, 1, 0.5f},
                          {1080, 2340, 0, 1},
                          {1080, 2340, 1, 2340.0f / 1920},
                          {1080, 2340, 0.5f, 1.1039f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::scaleFactorFor({1080, 1920}, c.match, c.w, c.h), c.scale, 1e-3)
            << c.w << "x" << c.h << " match " << c.match;
    // Expand fits the whole reference: the canvas is never narrower nor shorter than it.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{390, 844}, std::pair{467, 700},
                        std::pair{1080, 1080}, std::pair{300, 750}}) {
        const float s = Canvas::scaleFactorFor({1080, 1920}, ScreenMatchMode::Expand, 0, w, h);
        EXPECT_GE(static_cast<float>(w) / s, 1080 - 1e-2f) << w << "x" << h;
        EXPECT_GE(static_cast<float>(h) / s, 1920 - 1e-2f) << w << "x" << h;
        EXPECT_TRUE(std::abs(static_cast<float>(w) / s - 1080) < 1e-2f ||
                    std::abs(static_cast<float>(h) / s - 1920) < 1e-2f)
            << "one side is the reference's";
    }

    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        bootUi(w, h);
        // A 200 x 100 button centred 300 units above the bottom edge.
        auto* o = world().createObject("b", &canvas_->gameObject());
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        rt->sizeDelta = {200, 100};
        rt->anchoredPosition = {0, 300};
        float s = static_cast<float>(w) / 1080;
        Rect sr = rt->screenRect();
        EXPECT_NEAR(sr.x, (540 - 100) * s, 1e-3);
        EXPECT_NEAR(sr.y, 250 * s, 1e-3);
        EXPECT_NEAR(sr.width, 200 * s, 1e-3);
        EXPECT_NEAR(rt->rect().x, -100, 1e-3);
        // Stretched anchors follow the canvas: full width with 50 units of margin.
        auto* bar =
            world().createObject("bar", &canvas_->gameObject())->addComponent<RectTransform>();
        bar->anchorMin = {0, 1};
        bar->anchorMax = {1, 1};
        bar->sizeDelta = {-100, 80};
        EXPECT_NEAR(bar->canvasRect().width, 980, 1e-3);
        EXPECT_NEAR(bar->canvasRect().y, 1920 - 40, 1e-3);
        engine_.reset();
    }
}

TEST_F(UiFixture, ChineseTextRendersGlyphs) {
    bootUi();
    auto* o = widget("title", {40, 800, 1000, 300});
    auto* t = o->addComponent<Text>();
    t->text = "关卡 选择";
    t->fontSize = 120;
    t->color = {1, 1, 0, 1};
    frame();
    ASSERT_FALSE(TextRasterizer::defaultFontPath().empty());
    SDL_Surface* s = render_->readPixels();
    ASSERT_NE(s, nullptr);
    int lit = 0;
    Vec2 a = window({40, 1100}), b = window({1040, 800});
    for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y)
        for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] > 200 && p[1] > 200 && p[2] < 60) ++lit;
        }
    SDL_FreeSurface(s);
    EXPECT_GT(lit, 500);
    // Best fit shrinks a long text into its box.
    t->text = "这是一段很长很长的文字，需要缩小才能放进这个框里面";
    t->bestFit = true;
    t->wrap = false;
    frame();
    EXPECT_LT(t->resolvedFontSize(), 120);
    EXPECT_GE(t->resolvedFontSize(), t->minSize);
}

TEST_F(UiFixture, ClickReachesOnlyTheTopMostButton) {
    bootUi();
    std::vector<std::string> log;
    button("back", {100, 100, 400, 400}, log);
    auto* front = button("front", {300, 300, 400, 400}, log);
    tap({400, 400});  // both under the pointer: the later one is on top
    tap({150, 150});  // only the back one
    EXPECT_EQ(log, (std::vector<std::string>{"front", "back"}));

    // A non-interactable button swallows the press but does not click.
    log.clear();
    front->interactable = false;
    tap({400, 400});
    EXPECT_TRUE(log.empty());

    // A child text of a button forwards the press to it.
    front->interactable = true;
    auto* label = widget("label", {0, 0, 100, 50}, &front->gameObject());
    label->addComponent<Text>()->text = "OK";
    tap({310, 310});
    EXPECT_EQ(log, (std::vector<std::string>{"front"}));

    // Releasing elsewhere is not a click.
    log.clear();
    Input::push({PointerEvent::Type::Down, window({400, 400})});
    frame();
    Input::push({PointerEvent::Type::Up, window({1000, 1800})});
    frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(UiFixture, CanvasGroupsHideInteractionAndFadeTheSubtree) {
    bootUi();
    std::vector<std::string> log;
    button("below", {100, 100, 400, 400}, log);
    auto* panel = widget("panel", {0, 0, 1080, 1920});
    panel->addComponent<Image>()->color = {0, 0, 1, 1};
    auto* group = panel->addComponent<CanvasGroup>();
    tap({200, 200});
    EXPECT_TRUE(log.empty());  // the panel covers the button
    group->blocksRaycasts = false;
    group->alpha = 0;
    tap({200, 200});
    EXPECT_EQ(log, std::vector<std::string>{"below"});
    EXPECT_TRUE(isColor(render_->pixel(10, 10), 0, 0, 0));  // faded out entirely
}

TEST_F(UiFixture, CanvasGroupsSwitchInteractionOffHoweverTheyChange) {
    bootUi();
    std::vector<std::string> log;
    auto* panel = widget("panel", {0, 0, 1080, 1920});
    auto* inner = widget("inner", {0, 0, 1080, 1920}, panel);
    Button* ok = button("ok", {100, 100, 400, 400}, log, inner);
    Graphic* face = ok->graphic();
    ASSERT_NE(face, nullptr);
    // Whether a tap clicks, and whether the button shows it is switched off.
    auto clicks = [&] {
        log.clear();
        tap({200, 200});
        EXPECT_EQ(face->tint() == ok->disabledColor, log.empty()) << "the tint follows";
        return !log.empty();
    };
    EXPECT_TRUE(clicks());
    auto* group = panel->addComponent<CanvasGroup>();  // a group added above it
    group->interactable = false;
    EXPECT_FALSE(clicks());
    group->interactable = true;  // set by code, nothing else changes
    EXPECT_TRUE(clicks());
    group->interactable = false;
    group->setEnabled(false);  // a group switched off counts for nothing
    EXPECT_TRUE(clicks());
    group->setEnabled(true);
    EXPECT_FALSE(clicks());
    inner->setParent(&canvas_->gameObject());  // moved out from under the group
    EXPECT_TRUE(clicks());
    inner->setParent(panel);
    EXPECT_FALSE(clicks());
    world().destroy(group);
    frame();  // gone at the end of the frame
    EXPECT_TRUE(clicks());
}

TEST_F(UiFixture, DragsBeginAfterTheThresholdAndReachTheWorldWhenNoUiIsHit) {
    bootUi();
    std::vector<std::string> log;
    button("pause", {0, 1700, 200, 200}, log);
    auto* areaObject = world().createObject("aim");
    areaObject->addComponent<DragArea>();
    auto* drag = areaObject->addComponent<DragLog>();

    Vec2 start{270, 600};
    Input::push({PointerEvent::Type::Down, start});
    Input::push({PointerEvent::Type::Move, start + Vec2{4, -4}});  // under the threshold
    frame();
    EXPECT_EQ(drag->calls, std::vector<std::string>{"down"});
    Input::push({PointerEvent::Type::Move, start + Vec2{30, -40}});
    Input::push({PointerEvent::Type::Move, start + Vec2{60, -80}});
    Input::push({PointerEvent::Type::Up, start + Vec2{60, -80}});
    frame();
    EXPECT_EQ(drag->calls,
              (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    // Positions in screen pixels (y up) and world units through the main camera.
    const PointerData& last = drag->data.back();
    EXPECT_FLOAT_EQ(last.position.y, 960 - 520);
    Vec3 expected = camera_->windowToWorld(start + Vec2{60, -80});
    EXPECT_NEAR(last.worldPosition.x, expected.x, 1e-4);
    EXPECT_NEAR(last.worldPosition.y, expected.y, 1e-4);
    EXPECT_FLOAT_EQ(last.worldPosition.z, -10);
    EXPECT_NEAR(drag->data[3].delta.y, 40, 1e-4);  // since the previous drag

    // A press that starts on the UI never reaches the world.
    drag->calls.clear();
    Vec2 onButton = window({100, 1800});
    Input::push({PointerEvent::Type::Down, onButton});
    Input::push({PointerEvent::Type::Move, onButton + Vec2{0, 100}});
    Input::push({PointerEvent::Type::Up, onButton + Vec2{0, 100}});
    frame();
    EXPECT_TRUE(drag->calls.empty());
    EXPECT_TRUE(log.empty());  // dragged off the button: no click
}

TEST_F(UiFixture, ACancelledPressEndsWhereItWasWithoutClicking) {
    bootUi();
    std::vector<std::string> log;
    button("ok", {100, 100, 400, 400}, log);
    auto* areaObject = world().createObject("aim");
    areaObject->addComponent<DragArea>();
    auto* drag = areaObject->addComponent<DragLog>();

    // A drag in the world: its release and its end are told, marked cancelled,
    // at the last place the pointer was seen.
    Vec2 start{270, 600};
    Input::push({PointerEvent::Type::Down, start});
    Input::push({PointerEvent::Type::Move, start + Vec2{60, -80}});
    frame();
    Input::push({PointerEvent::Type::Cancel, {}});
    frame();
    EXPECT_EQ(drag->calls, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
    EXPECT_TRUE(drag->data.back().cancelled);
    EXPECT_FALSE(drag->data[2].cancelled);
    EXPECT_FLOAT_EQ(drag->data.back().windowPosition.x, start.x + 60);
    EXPECT_FLOAT_EQ(Input::pointerPixel().x, start.x + 60) << "a cancel has no place of its own";
    EXPECT_FALSE(Input::pointerHeld());

    // A press on a button that the system takes over clicks nothing; the next
    // press starts afresh, and a cancel with nothing pressed does nothing.
    Input::push({PointerEvent::Type::Down, window({200, 200})});
    Input::push({PointerEvent::Type::Cancel, {}});
    Input::push({PointerEvent::Type::Cancel, {}});
    frame();
    EXPECT_TRUE(log.empty());
    tap({200, 200});
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
}

TEST_F(UiFixture, ScrollViewFollowsDragsAndTellsItsNeighbours) {
    bootUi();
    auto* view = widget("Scroll View", {0, 500, 1080, 800});
    auto* scroll = view->addComponent<ScrollRect>();
    view->addComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    auto* pager = view->addComponent<DragLog>();
    auto* content = widget("Content", {0, 0, 3240, 800}, view);
    scroll->content = content->getComponent<RectTransform>();
    std::vector<std::string> log;
    button("level 1", {100, 100, 300, 300}, log, content);

    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition.x, -1080, 1e-3);
    scroll->setHorizontalNormalizedPosition(0);

    // Dragging on a button inside the content scrolls the view instead of clicking.
    Vec2 p = window({200, 700});
    Input::push({PointerEvent::Type::Down, p});
    Input::push({PointerEvent::Type::Move, p + Vec2{-135, 0}});  // 270 canvas units left
    Input::push({PointerEvent::Type::Up, p + Vec2{-135, 0}});
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 270.0f / 2160, 1e-3);
    EXPECT_EQ(pager->calls, (std::vector<std::string>{"begin", "drag", "end"}));

    // The position stays within the content.
    Input::push({PointerEvent::Type::Down, p});
    Input::push({PointerEvent::Type::Move, p + Vec2{400, 0}});
    Input::push({PointerEvent::Type::Up, p + Vec2{400, 0}});
    frame();
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

TEST_F(UiFixture, ToggleAndSliderReportTheirValues) {
    bootUi();
    auto* t = widget("sound", {100, 100, 200, 200});
    t->addComponent<Image>();
    auto* check = widget("check", {0, 0, 50, 50}, t);
    auto* toggle = t->addComponent<Toggle>();
    toggle->graphicObject = check;
    std::vector<bool> states;
    toggle->onValueChanged.addListener(
        [&](const CallArg& a) { states.push_back(std::get<bool>(a)); });
    tap({150, 150});
    tap({150, 150});
    EXPECT_EQ(states, (std::vector<bool>{false, true}));
    EXPECT_TRUE(check->activeSelf());
    toggle->setIsOnWithoutNotify(false);
    EXPECT_FALSE(check->activeSelf());
    EXPECT_EQ(states.size(), 2u);

    auto* s = widget("volume", {100, 600, 800, 60});
    s->addComponent<Image>();
    auto* slider = s->addComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> values;
    slider->onValueChanged.addListener(
        [&](const CallArg& a) { values.push_back(std::get<float>(a)); });
    tap({300, 630});  // a quarter along
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3);
    slider->setValue(50);
    EXPECT_FLOAT_EQ(slider->value(), 10);
}
