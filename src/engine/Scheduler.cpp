#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // seconds: absorbs float rounding of frame steps
}

struct Scheduler::Entry {
    void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    unsigned int repeat = REPEAT_FOREVER;
    unsigned int fired = 0;
    double remaining = 0;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key) {
    for (auto& e : timers_) {
        if (!e->removed && e->target == target && e->key == key) e->removed = true;
    }
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = std::max(0.0f, interval);
    e->delay = std::max(0.0f, delay);
    e->repeat = repeat;
    e->remaining = e->delay > 0 ? e->delay : e->interval;
    e->paused = paused || pausedTargets_.count(target) != 0;
    timers_.push_back(std::move(e));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& e : timers_) {
        if (e->target == target && e->key == key) e->removed = true;
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& e : timers_) {
        if (!e->removed && e->target == target && e->key == key) return true;
    }
    return false;
}

void Scheduler::scheduleUpdate(void* target, bool paused, Callback callback) {
    unscheduleUpdate(target);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->callback = std::move(callback);
    e->paused = paused || pausedTargets_.count(target) != 0;
    updates_.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& e : updates_) {
        if (e->target == target) e->removed = true;
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& e : timers_) {
        if (e->target == target) e->removed = true;
    }
    unscheduleUpdate(target);
    pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& e : timers_) e->removed = true;
    for (auto& e : updates_) e->removed = true;
    pausedTargets_.clear();
    compact();
}

void Scheduler::pauseTarget(void* target) {
    pausedTargets_.insert(target);
    for (auto& e : timers_) {
        if (e->target == target) e->paused = true;
    }
    for (auto& e : updates_) {
        if (e->target == target) e->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
    for (auto& e : timers_) {
        if (e->target == target) e->paused = false;
    }
    for (auto& e : updates_) {
        if (e->target == target) e->paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(const_cast<void*>(target)) != 0;
}

void Scheduler::compact() {
    auto gone = [](const std::shared_ptr<Entry>& e) { return e->removed; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
}

void Scheduler::update(float dt) {
    if (dt < 0) dt = 0;
    dt *= timeScale_;
    // Entries added from here on first run in the next frame.
    std::vector<std::shared_ptr<Entry>> updates = updates_;
    std::vector<std::shared_ptr<Entry>> timers = timers_;

    if (actionManager_) actionManager_->update(dt);

    for (auto& e : updates) {
        if (e->removed || e->paused) continue;
        Callback cb = e->callback;  // a copy: the callback may unschedule itself
        cb(dt);
    }

    for (auto& e : timers) {
        if (e->removed || e->paused) continue;
        e->remaining -= dt;
        // Catch up on every interval crossed in a long frame (bounded, for tiny intervals).
        for (int guard = 0; guard < 100000 && !e->removed && !e->paused && e->remaining <= kTimeEpsilon; ++guard) {
            bool first = e->fired == 0;
            ++e->fired;
            if (e->repeat != REPEAT_FOREVER && e->fired > e->repeat) e->removed = true;
            double callDt = e->interval > 0 ? e->interval : dt;
            if (first && e->delay > 0) callDt = e->delay;
            Callback cb = e->callback;
            cb(float(callDt));
            if (e->interval <= 0) {
                e->remaining = 0;
                break;
            }
            e->remaining += e->interval;
        }
    }
    compact();
}

}  // namespace engine
