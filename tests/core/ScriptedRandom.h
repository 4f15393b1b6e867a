#pragma once
// This test program replaces lrand48: while a script is set, each call returns the
// script's next value; otherwise it forwards to the C library's own lrand48. Either way
// the calls are counted.
#include <cstddef>
#include <vector>

namespace scripted {

void play(std::vector<long> values);  // the next calls return these, in order
void stop();                          // back to the C library's generator
size_t consumed();                    // calls since the last play() or resetCount()
void resetCount();
bool overrun();                       // a call came after the script's last value

}  // namespace scripted
