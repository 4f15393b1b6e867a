#include "ScriptedRandom.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

struct Script {
    bool active = false;
    std::vector<long> values;
    size_t next = 0;
    size_t calls = 0;
    bool overrun = false;
};

Script& script() {
    static Script s;
    return s;
}

long realDraw() {
    using Fn = long (*)();
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "lrand48"));
    return real();
}

}  // namespace

// Linked into this test program only, so the model's calls resolve here first.
extern "C" long lrand48() noexcept {
    Script& s = script();
    ++s.calls;
    if (!s.active) return realDraw();
    if (s.next >= s.values.size()) {
        s.overrun = true;
        return 0;
    }
    return s.values[s.next++];
}

namespace scripted {

void play(std::vector<long> values) {
    Script& s = script();
    s.active = true;
    s.values = std::move(values);
    s.next = 0;
    s.calls = 0;
    s.overrun = false;
}

void stop() { script().active = false; }
size_t consumed() { return script().calls; }
void resetCount() { script().calls = 0; }
bool overrun() { return script().overrun; }

}  // namespace scripted
