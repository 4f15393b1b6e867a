/*
 * Every draw is counted first, even one past the script's end, which returns 0 and sets the
 * overrun flag until play() runs again.
 */
#include "ScriptedRandom.h"

#include <utility>

int32_t ScriptedRandom::next() {
    ++calls_;
    if (!active_) return RandomSource::next();
    if (next_ >= values_.size()) {
        overrun_ = true;
        return 0;
    }
    return static_cast<int32_t>(values_[next_++]);
}

void ScriptedRandom::play(std::vector<long> values) {
    active_ = true;
    values_ = std::move(values);
    next_ = 0;
    calls_ = 0;
    overrun_ = false;
}

void ScriptedRandom::stop() { active_ = false; }
