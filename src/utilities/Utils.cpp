#include "utilities/Utils.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

Utils* Utils::GetInstance() {
    if (auto existing = _Instance.lock(); existing && !existing->isDestroyed())
        return existing.get();
    engine::GameObject* object = engine::World::current().createObject("TimeUtils");
    Utils* utils = object->addComponent<Utils>();
    _Instance = std::static_pointer_cast<Utils>(utils->shared_from_this());
    return utils;
}

void Utils::AddTask(std::function<void()> _action, float _delayTime, float _count) {
    timeTaskList.push_back(TimeTask{std::move(_action), _delayTime,
                                    engine::Time::realtimeSinceStartup() + _delayTime, _count});
}

void Utils::onUpdate() {
    const float now = engine::Time::realtimeSinceStartup();
    for (std::size_t i = 0; i < timeTaskList.size(); ++i) {
        if (timeTaskList[i].destTime > now) continue;
        if (!IsLevelPlaying || !IsLevelPlaying()) {
            timeTaskList.clear();
            return;
        }
        // The callback may add tasks (growing the list) or clear it, so it runs from a
        // copy and the task is looked up again by position afterwards.
        if (std::function<void()> callback = timeTaskList[i].callback) callback();
        if (i >= timeTaskList.size()) return;
        TimeTask& task = timeTaskList[i];
        task.destTime += task.delayTime;
        if (task.count == 1) {
            // The next task slides into this position and waits for the next frame.
            timeTaskList.erase(timeTaskList.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (task.count > 1) {
            task.count -= 1;
        }
    }
}

void Utils::onDestroy() {
    if (_Instance.lock().get() == this) _Instance.reset();
}
