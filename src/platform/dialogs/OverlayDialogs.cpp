/*
 * Builds modal dialogs out of scene objects: a top-most canvas, a dim layer over the whole screen,
 * and a centred panel with texts and a column of buttons. Both public calls log the request and
 * hand their labels and actions to build, which sizes the panel by the number of choices. Pressing
 * a button destroys the canvas and then runs that button's action. Nothing is kept in the class
 * itself, as the listeners hold what they need.
 */
#include "platform/dialogs/OverlayDialogs.h"

#include "platform/OverlayWidgets.h"

#include <memory>

#include "engine/EventLog.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform {

namespace {

using overlay::label;
using overlay::place;

constexpr float kPanelWidth = 900;
constexpr float kButtonHeight = 120;
constexpr float kButtonGap = 24;
constexpr float kHeaderHeight = 420;

}  // namespace

engine::GameObject* OverlayDialogs::build(const std::string& name, const std::string& title,
                                          const std::string& message, std::vector<Choice> choices) {
    auto& world = engine::World::current();
    auto* root = overlay::topCanvas(name, kSortingOrder);

    // The dim layer takes every press, so nothing behind the dialog reacts.
    auto* dim = world.createObject("Dim", root);
    place(dim, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    dim->addComponent<engine::Image>()->color = {0, 0, 0, 0.6f};

    const float buttons = static_cast<float>(choices.size());
    // Every button brings one gap, and one more is added below: three choices give 420 + 3 * 144 +
    // 24 = 876, a single one gives 588.
    const float height = kHeaderHeight + buttons * (kButtonHeight + kButtonGap) + kButtonGap;
    auto* panel = world.createObject("Panel", root);
    place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
    auto* back = panel->addComponent<engine::Image>();
    back->color = {0.98f, 0.97f, 0.94f, 1};
    back->cornerRadius = 48;

    // Offsets in the panel count from its centre, so the upper edge lies at half the height.
    const float top = height * 0.5f;
    label(panel, "Title", title, 60, 1, {0.15f, 0.15f, 0.2f, 1}, {0, top - 110},
          {kPanelWidth - 80, 120});
    label(panel, "Message", message, 42, 0, {0.3f, 0.3f, 0.35f, 1}, {0, top - 290},
          {kPanelWidth - 100, 220});

    // Fills go by position, not by meaning; a fourth or later choice would reuse the third colour.
    const engine::Color fills[] = {
        {0.98f, 0.55f, 0.2f, 1}, {0.55f, 0.62f, 0.7f, 1}, {0.75f, 0.75f, 0.78f, 1}};
    // Listeners hold this reference instead of the bare pointer, so they can test whether the root
    // still exists.
    engine::Ref<engine::GameObject> self(root);
    // Centre of the first button, just below the header. With three choices top is 438, so the
    // centres are -42, -186 and -330, and the last button ends at -390, 48 above the panel's lower
    // edge.
    float y = top - kHeaderHeight - kButtonHeight * 0.5f;
    for (size_t i = 0; i < choices.size(); ++i) {
        auto* o = world.createObject("Button" + std::to_string(i), panel);
        place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {kPanelWidth - 160, kButtonHeight});
        auto* fill = o->addComponent<engine::Image>();
        fill->color = fills[i < 3 ? i : 2];
        fill->cornerRadius = kButtonHeight * 0.5f;
        auto* button = o->addComponent<engine::Button>();
        // Moves out just the action; the label text in the same pair is still read further down.
        button->onClick.addListener(
            [self, action = std::move(choices[i].second)](const engine::CallArg&) {
                // The overlay goes first: the action may open the next dialog.
                if (auto* gone = self.get()) engine::World::current().destroy(gone);
                if (action) action();
            });
        label(o, "Label", choices[i].first, 44, 1, engine::Color::white(), {0, 0},
              {kPanelWidth - 200, kButtonHeight});
        y -= kButtonHeight + kButtonGap;
    }
    return root;
}

void OverlayDialogs::ShowRateDialog(const RateDialogTexts& texts,
                                    std::function<void(const std::string&)> answer) {
    engine::EventLog::write("dialog", "rate", {{"appId", texts.appId}});
    // The three buttons share one answer function rather than holding a copy each.
    auto shared = std::make_shared<std::function<void(const std::string&)>>(std::move(answer));
    auto choose = [shared](std::string code) {
        return [shared, code] {
            engine::EventLog::write("dialog", "answer", {{"answer", code}});
            if (*shared) (*shared)(code);
        };
    };
    // The order sets both the column from top to bottom and the fills, so the positive answer gets
    // the first colour.
    build("RateDialog", texts.title, texts.message,
          {{texts.positive, choose("2")},
           {texts.neutral, choose("1")},
           {texts.negative, choose("0")}});
}

void OverlayDialogs::ShowAlert(const std::string& title, const std::string& message,
                               const std::string& button) {
    engine::EventLog::write("dialog", "alert", {{"title", title}});
    // The empty action means that the button does no more than close the alert.
    build("AlertDialog", title, message, {{button, {}}});
}

}  // namespace platform
