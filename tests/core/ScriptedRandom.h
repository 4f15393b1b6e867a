#pragma once
// A random source for the generator tests: while a script is set, each draw returns the
// script's next value; otherwise it draws as the real source does. Either way the draws
// are counted.
#include <cstddef>
#include <vector>

#include "core/RandomSource.h"

class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() : RandomSource(0) {}

    int32_t next() override;

    void play(std::vector<long> values);  // the next draws return these, in order
    void stop();                          // back to the real sequence
    size_t consumed() const { return calls_; }  // draws since the last play() or resetCount()
    void resetCount() { calls_ = 0; }
    bool overrun() const { return overrun_; }   // a draw came after the script's last value

private:
    bool active_ = false;
    std::vector<long> values_;
    size_t next_ = 0;
    size_t calls_ = 0;
    bool overrun_ = false;
};
