#pragma once
// The timed-task runner: one component on its own scene object, created on demand,
// that runs TimeTasks on real time while a level is being played and drops all of
// them the moment a task falls due outside play.

#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "utilities/TimeTask.h"

class Utils : public engine::Component {
  public:
    // Whether a level is being played. The utilities cannot see the level state, so the
    // gameplay installs this when it starts; until then nothing counts as play.
    static inline std::function<bool()> IsLevelPlaying = [] { return false; };

    // The runner, on a new scene object "TimeUtils" of the current world when there is
    // none yet or the last one was destroyed.
    static Utils* GetInstance();

    void AddTask(std::function<void()> _action, float _delayTime, float _count);

    std::vector<TimeTask> timeTaskList;

    void onUpdate() override;
    void onDestroy() override;

  private:
    static inline std::weak_ptr<Utils> _Instance;
};
