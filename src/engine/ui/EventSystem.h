#pragma once
// EventSystem: turns the frame's pointer events (window mouse and touch, and
// scripted input) into presses, releases, clicks and drags. The top-most UI
// element under the pointer (raycast targets of the active canvases, in draw
// order, skipping subtrees whose canvas group does not block raycasts) gets
// them; when there is none, the world's DragArea objects do. A drag begins
// once the pointer has moved `dragThreshold` pixels from the press; a click is
// a press and a release on the same target without a drag. A cancelled press
// ends at the last place seen: its release and the drag's end are told, marked
// cancelled, and it clicks nothing.

#include <vector>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class World;
class Graphic;

class EventSystem {
  public:
    float dragThreshold = 10.0f;  // screen pixels

    static EventSystem* current();
    static void setCurrent(EventSystem* system);

    // Handles the events in order (window pixels, y down).
    void process(const std::vector<PointerEvent>& events);
    // The top-most raycast target under a screen pixel (y up), or nullptr.
    static GameObject* raycastUi(Vec2 screen);
    bool isPointerOverUi() const { return overUi_; }
    bool pressed() const { return pressed_; }

  private:
    void down(Vec2 window);
    void move(Vec2 window);
    void up(Vec2 window);
    void cancel();
    PointerData data(Vec2 window);

    bool pressed_ = false;
    bool dragging_ = false;
    bool overUi_ = false;
    bool world_ = false;  // the press went to a world drag area
    Vec2 pressScreen_, lastScreen_;
    Vec3 pressWorld_;
    Ref<GameObject> pressTarget_, downTarget_, clickTarget_, dragTarget_;
};

}  // namespace engine
