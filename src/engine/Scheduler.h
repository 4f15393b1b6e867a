#pragma once
// Timed callbacks, advanced once per frame by the Director.
//
// Within Scheduler::update(dt) the order is: the ActionManager (every running action),
// then per-frame update callbacks (Node::scheduleUpdate), then keyed timers
// (Node::schedule / scheduleOnce), each group in the order it was scheduled.
// Callbacks may schedule and unschedule anything: entries added during an update first
// run in the next frame; removed entries never run again, even later in the same frame.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ActionManager;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int REPEAT_FOREVER = std::numeric_limits<unsigned int>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A keyed timer for `target` (any pointer used as an owner id, usually a Node).
    // interval 0 = every frame (the callback gets the frame's dt); otherwise the callback
    // runs once per `interval` seconds crossed (several times in a long frame) and gets
    // `interval`. It runs repeat + 1 times (REPEAT_FOREVER = until unscheduled), the first
    // time after `delay` seconds (or after `interval` when delay is 0).
    // Scheduling an existing key of the same target replaces that timer.
    void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // A callback run every frame with dt (for Node::scheduleUpdate). One per target.
    void scheduleUpdate(void* target, bool paused, Callback callback);
    void unscheduleUpdate(void* target);

    // Timers and the update callback of the target.
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // 1 = real time. Multiplies every dt given to update.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances everything by dt seconds (called by Director::mainLoop).
    void update(float dt);

    // The action manager advanced at the start of every update (not owned; may be null).
    void setActionManager(ActionManager* manager) { actionManager_ = manager; }

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> updates_;
    std::vector<std::shared_ptr<Entry>> timers_;
    ActionManager* actionManager_ = nullptr;
    float timeScale_ = 1.0f;
    std::set<void*> pausedTargets_;
    void compact();
};

}  // namespace engine
