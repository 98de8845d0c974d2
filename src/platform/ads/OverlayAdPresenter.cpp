/*
 * Builds the ad overlay and the banner strip out of UI objects, each under its own top-level
 * canvas, and takes them down on request. showOverlay creates the panel and hands references to
 * its moving parts to an AdOverlayDriver on the root; updateOverlay passes later views to that
 * driver, which fills the time between them with animation. showBanner does the same with a
 * BannerPlacer, which positions the strip and reports the screen area it covers. overlay_ and
 * banner_ hold the two roots, so showing again replaces the old one, and updating or hiding with
 * nothing shown does nothing.
 */
#include "platform/ads/OverlayAdPresenter.h"

#include "platform/OverlayWidgets.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {

namespace {

using overlay::child;
using overlay::label;
using overlay::place;
using overlay::topCanvas;

constexpr float kPanelWidth = 920;
constexpr float kPanelHeight = 1080;
constexpr float kVideoWidth = 840;
constexpr float kVideoHeight = 472;  // 16:9

const engine::Color kInk{0.15f, 0.15f, 0.2f, 1};
const engine::Color kMuted{0.42f, 0.42f, 0.48f, 1};
const engine::Color kAccent{0.98f, 0.55f, 0.2f, 1};
const engine::Color kDisabled{0.74f, 0.74f, 0.77f, 1};

// Presses are ignored unless raycast is set, so decoration does not take taps meant for what lies
// beneath it.
engine::Image* fill(engine::GameObject* o, engine::Color color, float radius,
                    bool raycast = false) {
    auto* image = o->addComponent<engine::Image>();
    image->color = color;
    image->cornerRadius = radius;
    image->raycastTarget = raycast;
    return image;
}

// An empty reference, or one whose object is already gone, is just reset, so repeated calls do no
// harm.
void remove(engine::Ref<engine::GameObject>& ref) {
    if (auto* o = ref.get()) {
        // Hidden at once (a close tap may hide it mid-frame), gone at the end of the frame.
        o->setActive(false);
        o->world().destroy(o);
    }
    ref.reset();
}

std::string hintFor(const AdOverlayView& view) {
    if (view.canClose)
        return view.kind == "rewarded" ? "Reward earned - you can close the ad"
                                       : "You can close the ad";
    return view.kind == "rewarded" ? "Watch to the end to earn your reward"
                                   : "The ad can be closed soon";
}

// Drives the overlay: the placeholder video loops, its progress bar follows the
// countdown smoothly between the network's once-a-second updates, and the close
// control follows whether the ad may be closed. Runs on real time: the game
// beneath is usually paused.
class AdOverlayDriver : public engine::Component {
  public:
    // The parts are scene objects that may disappear on their own, so each reference is checked
    // before use.
    struct Parts {
        std::vector<engine::Ref<engine::RectTransform>> shapes;
        engine::Ref<engine::Image> progress;
        engine::Ref<engine::Text> countdown;
        engine::Ref<engine::GameObject> countdownBadge;
        engine::Ref<engine::Text> hint;
        engine::Ref<engine::Button> close;
        engine::Ref<engine::Image> closeFill;
    };

    void setup(Parts parts, const AdOverlayView& view) {
        parts_ = std::move(parts);
        // The first view fixes the full length that progress is measured against. At least 1,
        // because updateProgress() divides by it.
        total_ = std::max(1, view.secondsLeft);
        apply(view);
    }

    void apply(const AdOverlayView& view) {
        view_ = view;
        // The new secondsLeft already counts the second that has passed, so the fraction starts
        // over; otherwise the bar would jump ahead.
        sinceUpdate_ = 0;
        // A countdown that starts at 0 reaches -1 on its first tick, so the number is held at 0.
        if (auto* t = parts_.countdown.get())
            t->text = std::to_string(std::max(0, view.secondsLeft));
        if (auto* badge = parts_.countdownBadge.get()) badge->setActive(!view.canClose);
        if (auto* h = parts_.hint.get()) h->text = hintFor(view);
        if (auto* b = parts_.close.get()) b->interactable = view.canClose;
        if (auto* f = parts_.closeFill.get()) f->color = view.canClose ? kAccent : kDisabled;
        updateProgress();
    }

    void onUpdate() override {
        const float dt = engine::Time::unscaledDeltaTime();
        clock_ += dt;
        // Held at one second: if the next update is late, the bar waits at the mark that update
        // will bring instead of running past it.
        sinceUpdate_ = std::min(1.0f, sinceUpdate_ + dt);
        animate();
        updateProgress();
    }

  private:
    void animate() {
        // Three shapes drift across the frame on their own beats, like a looping clip.
        for (size_t i = 0; i < parts_.shapes.size(); ++i) {
            auto* rt = parts_.shapes[i].get();
            if (!rt) continue;
            // Speeds are 0.9, 1.25 and 1.6 radians a second and starting offsets 0, 2.1 and 4.2,
            // so the shapes do not move in step.
            const float phase =
                clock_ * (0.9f + 0.35f * static_cast<float>(i)) + static_cast<float>(i) * 2.1f;
            // The centre swings up to 310 units sideways and 86 up or down. The largest shape is
            // 150 wide, or 84 from its centre at full scale, so it reaches 394 of 420 and 170 of
            // 236 and stays inside the frame.
            const float x = std::sin(phase) * (kVideoWidth * 0.5f - 110);
            const float y = std::cos(phase * 1.7f) * (kVideoHeight * 0.5f - 150);
            rt->setAnchoredPosition({x, y});
            // Pulses between 0.88 and 1.12 of the normal size.
            const float s = 1.0f + 0.12f * std::sin(clock_ * 3.0f + static_cast<float>(i));
            rt->gameObject().setLocalScale({s, s, 1});
        }
    }

    void updateProgress() {
        auto* bar = parts_.progress.get();
        if (!bar) return;
        // Whole seconds played plus the part since the last update. With total_ 5, secondsLeft 3
        // and half a second gone, that is 2.5 of 5, a half-full bar. Once the ad can be closed the
        // bar stays full.
        const float played = view_.canClose
                                 ? static_cast<float>(total_)
                                 : static_cast<float>(total_ - view_.secondsLeft) + sinceUpdate_;
        bar->fillAmount = std::clamp(played / static_cast<float>(total_), 0.0f, 1.0f);
    }

    Parts parts_;
    AdOverlayView view_;
    int total_ = 1;
    float clock_ = 0;
    float sinceUpdate_ = 0;
};

// Keeps the banner strip where the network put it while the screen or its safe
// area changes size.
class BannerPlacer : public engine::Component {
  public:
    void setup(engine::Ref<engine::RectTransform> strip, const BannerView& view) {
        strip_ = std::move(strip);
        view_ = view;
        fit();
    }

    void onUpdate() override {
        // The layout is redone just when one of the four values differs from those the last fit()
        // recorded.
        if (engine::Screen::width() != width_ || engine::Screen::height() != height_ ||
            engine::Screen::safeTop() != top_ || engine::Screen::safeBottom() != bottom_)
            fit();
    }
    // Gone from the screen: the strip it covered is free again.
    void onDisable() override { engine::Screen::setCoveredInsets(0, 0); }

  private:
    void fit() {
        width_ = engine::Screen::width();
        height_ = engine::Screen::height();
        top_ = engine::Screen::safeTop();
        bottom_ = engine::Screen::safeBottom();
        auto* rt = strip_.get();
        auto* canvas = gameObject().getComponent<engine::Canvas>();
        if (!rt || !canvas) return;
        // Screen sizes and safe insets are in pixels and positions in canvas units, so insets are
        // divided by this scale. The test below also catches zero and NaN, which would spoil the
        // division.
        float scale = canvas->scaleFactor();
        if (!(scale > 0)) scale = 1;
        // The view's height and custom offsets come in the network's units; kNetworkUnit turns
        // them into canvas units.
        const float height = static_cast<float>(view_.height) * OverlayAdPresenter::kNetworkUnit;
        switch (view_.position) {
            case AdPosition::Top:
                rt->setAnchors({0, 1}, {1, 1});
                rt->setPivot({0.5f, 1});
                // Hangs from the top edge, moved down past the safe inset: an inset of 90 pixels
                // at scale 1.5 gives -60.
                rt->setAnchoredPosition({0, -static_cast<float>(top_) / scale});
                break;
            case AdPosition::Custom:
                // The network's custom placement counts from the top-left corner of the screen.
                rt->setAnchors({0, 1}, {1, 1});
                rt->setPivot({0.5f, 1});
                // y grows downwards for the network but upwards here, hence the minus sign. No
                // safe inset is added, and x shifts a strip that still has the full width.
                rt->setAnchoredPosition(
                    {static_cast<float>(view_.x) * OverlayAdPresenter::kNetworkUnit,
                     -static_cast<float>(view_.y) * OverlayAdPresenter::kNetworkUnit});
                break;
            default:
                rt->setAnchors({0, 0}, {1, 0});
                rt->setPivot({0.5f, 0});
                // Stands on the bottom edge, raised past the bottom safe inset.
                rt->setAnchoredPosition({0, static_cast<float>(bottom_) / scale});
                break;
        }
        // The anchors already stretch the strip across the screen, so the extra width is zero.
        rt->setSizeDelta({0, height});
        // Tell the layouts which strip of the screen the banner takes, so that they
        // keep their controls clear of it.
        const auto px = [scale](float units) {
            return std::max(0, static_cast<int>(std::ceil(units * scale)));
        };
        switch (view_.position) {
            case AdPosition::Top:
                // The height goes in without the safe inset, so covered insets count from the edge
                // of the safe area.
                engine::Screen::setCoveredInsets(px(height), 0);
                break;
            case AdPosition::Custom:
                // y counts from the screen's edge, so the safe inset is taken off: a lower edge at
                // 250 pixels with an inset of 90 gives 160. Everything above that edge counts as
                // covered, and a banner wholly inside the inset gives 0.
                engine::Screen::setCoveredInsets(
                    std::max(0, px(static_cast<float>(view_.y) * OverlayAdPresenter::kNetworkUnit +
                                   height) -
                                    top_),
                    0);
                break;
            default:
                engine::Screen::setCoveredInsets(0, px(height));
                break;
        }
    }

    engine::Ref<engine::RectTransform> strip_;
    BannerView view_;
    int width_ = -1, height_ = -1, top_ = -1, bottom_ = -1;
};

}  // namespace

// The canvases live in the world rather than in the presenter, so they are removed here or they
// would stay on screen.
OverlayAdPresenter::~OverlayAdPresenter() {
    remove(overlay_);
    remove(banner_);
}

void OverlayAdPresenter::showOverlay(const AdOverlayView& view, std::function<void()> onClose) {
    remove(overlay_);
    auto* root = topCanvas("AdOverlay", kOverlaySortingOrder);
    overlay_ = engine::Ref<engine::GameObject>(root);

    // The dim layer takes every press, so nothing beneath the ad reacts.
    auto* dim = root->world().createObject("Dim", root);
    // Anchors at opposite corners with zero size stretch the layer over the whole canvas.
    place(dim, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fill(dim, {0, 0, 0, 0.78f}, 0, true);

    auto* panel = child(root, "Panel", {0, 0}, {kPanelWidth, kPanelHeight});
    fill(panel, {0.98f, 0.97f, 0.94f, 1}, 48, true);
    // Positions in the panel count from its centre, so the top edge is at 540 and the bottom edge
    // at -540.
    const float top = kPanelHeight * 0.5f;

    label(panel, "Title", "AD", 76, 1, kInk, {0, top - 96}, {kPanelWidth - 320, 110});
    label(panel, "Kind", view.kind == "rewarded" ? "Rewarded video" : "Sponsored", 42, 0, kMuted,
          {0, top - 176}, {kPanelWidth - 320, 60});

    AdOverlayDriver::Parts parts;
    auto* badge = child(panel, "Countdown", {kPanelWidth * 0.5f - 110, top - 110}, {120, 120});
    fill(badge, kInk, 60);
    parts.countdownBadge = engine::Ref<engine::GameObject>(badge);
    // The countdown and the hint start empty; the driver's setup() at the end writes their first
    // text.
    parts.countdown = engine::Ref<engine::Text>(
        label(badge, "Seconds", "", 58, 1, engine::Color::white(), {0, 0}, {120, 120}));

    // Leaves 250 units for the heading: the centre lands at 54, so the video spans 290 down to
    // -182.
    const float videoY = top - 250 - kVideoHeight * 0.5f;
    auto* video = child(panel, "Video", {0, videoY}, {kVideoWidth, kVideoHeight});
    fill(video, {0.13f, 0.16f, 0.24f, 1}, 24);
    const engine::Color shapeColors[] = {
        {0.36f, 0.72f, 0.96f, 1}, {0.98f, 0.55f, 0.2f, 1}, {0.55f, 0.86f, 0.46f, 1}};
    const float shapeSizes[] = {150, 110, 90};
    for (int i = 0; i < 3; ++i) {
        auto* shape =
            child(video, "Shape" + std::to_string(i), {0, 0}, {shapeSizes[i], shapeSizes[i]});
        // Two circles and a rounded square.
        fill(shape, shapeColors[i], i == 2 ? 20 : shapeSizes[i] * 0.5f);
        parts.shapes.emplace_back(shape->getComponent<engine::RectTransform>());
    }
    label(video, "Caption", "Demo video", 34, 1, {1, 1, 1, 0.7f},
          {-kVideoWidth * 0.5f + 150, kVideoHeight * 0.5f - 44}, {260, 50});
    auto* track = child(video, "Progress", {0, -kVideoHeight * 0.5f + 26}, {kVideoWidth - 60, 12});
    fill(track, {1, 1, 1, 0.22f}, 6);
    auto* bar = track->world().createObject("Bar", track);
    // The bar covers the whole track; the driver changes its fillAmount, not its size.
    place(bar, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    parts.progress = engine::Ref<engine::Image>(fill(bar, kAccent, 6));

    parts.hint = engine::Ref<engine::Text>(label(panel, "Hint", "", 40, 0, kMuted,
                                                 {0, videoY - kVideoHeight * 0.5f - 80},
                                                 {kPanelWidth - 80, 70}));

    auto* closeObject = child(panel, "Close", {0, -top + 130}, {640, 130});
    auto* closeFill = fill(closeObject, kDisabled, 65, true);
    auto* close = closeObject->addComponent<engine::Button>();
    // The fill's color says whether it can be pressed; the tint only shows the press.
    close->disabledColor = engine::Color::white();
    close->onClick.addListener([onClose = std::move(onClose)](const engine::CallArg&) {
        // The network decides whether the tap closes the ad and calls hideOverlay when it does.
        if (onClose) onClose();
    });
    label(closeObject, "Label", "Close", 48, 1, engine::Color::white(), {0, 0}, {600, 130});
    parts.close = engine::Ref<engine::Button>(close);
    parts.closeFill = engine::Ref<engine::Image>(closeFill);

    // Comes last because it needs every part in place. It applies the first view at once, so the
    // close button starts out matching canClose.
    root->addComponent<AdOverlayDriver>()->setup(std::move(parts), view);
}

void OverlayAdPresenter::updateOverlay(const AdOverlayView& view) {
    auto* root = overlay_.get();
    // An update that arrives after the overlay was hidden is ignored.
    if (!root) return;
    if (auto* driver = root->getComponent<AdOverlayDriver>()) driver->apply(view);
}

// Can be reached from inside the close button's own click, through onClose and the network.
void OverlayAdPresenter::hideOverlay() {
    remove(overlay_);
}

void OverlayAdPresenter::showBanner(const BannerView& view) {
    // The old banner goes first: its placer clears the covered insets when disabled, which would
    // wipe out the new banner's if it happened later.
    remove(banner_);
    auto* root = topCanvas("AdBanner", kBannerSortingOrder);
    banner_ = engine::Ref<engine::GameObject>(root);

    auto* strip = root->world().createObject("Strip", root);
    // A provisional place at the bottom with no height; the placer's fit() sets anchors, pivot and
    // size from the view.
    auto* rt = place(strip, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0.5f, 0});
    // The demo banner has nowhere to send a tap, so taps pass through to the screen beneath.
    fill(strip, {0.96f, 0.96f, 0.97f, 1}, 0);
    auto* edge = strip->world().createObject("Edge", strip);
    place(edge, {0, 1}, {1, 1}, {0, 0}, {0, 3}, {0.5f, 1});
    fill(edge, {0.8f, 0.8f, 0.84f, 1}, 0);

    auto* badge = strip->world().createObject("Badge", strip);
    place(badge, {0, 0.5f}, {0, 0.5f}, {80, 0}, {96, 56});
    fill(badge, kAccent, 12);
    label(badge, "Label", "AD", 34, 1, engine::Color::white(), {0, 0}, {96, 56});

    auto* text = strip->world().createObject("Text", strip);
    // Stretched with the strip but 320 units narrower, which leaves room for the badge at the
    // left.
    place(text, {0, 0}, {1, 1}, {0, 0}, {-320, 0});
    auto* t = text->addComponent<engine::Text>();
    t->text = "Demo banner ad";
    t->fontSize = 44;
    t->fontStyle = 1;
    t->color = kInk;
    t->raycastTarget = false;

    // The placer sits on the root because fit() looks for the Canvas on its own object; the strip
    // it moves is passed in separately.
    root->addComponent<BannerPlacer>()->setup(engine::Ref<engine::RectTransform>(rt), view);
}

// Disabling the root also triggers the placer's onDisable, which gives the covered area back to
// the layouts.
void OverlayAdPresenter::hideBanner() {
    remove(banner_);
}

}  // namespace platform
