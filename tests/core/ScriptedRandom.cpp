#include "ScriptedRandom.h"

#include <cstdint>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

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

#ifndef __EMSCRIPTEN__
long realDraw() {
    using Fn = long (*)();
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "lrand48"));
    return real();
}
#else
// WebAssembly has no dlsym(RTLD_NEXT) to reach the C library's generator, so this program
// owns srand48 and lrand48 both and runs the 48-bit linear congruential generator every C
// library implements for them, seeded the same way. (The C library's own nrand48 sits in
// the same object as its lrand48 and would clash with this one.)
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
uint64_t state = 0x330E;

long realDraw() {
    state = (state * 0x5DEECE66Dull + 0xB) & kMask;
    return static_cast<long>(state >> 17);
}
#endif

long scriptedDraw() {
    Script& s = script();
    ++s.calls;
    if (!s.active) return realDraw();
    if (s.next >= s.values.size()) {
        s.overrun = true;
        return 0;
    }
    return s.values[s.next++];
}

}  // namespace

// Linked into this test program only, so the model's calls resolve here first.
#ifndef __EMSCRIPTEN__
extern "C" long lrand48() noexcept { return scriptedDraw(); }
#else
extern "C" void srand48(long seed) {
    state = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E) & kMask;
}

extern "C" long lrand48() { return scriptedDraw(); }
#endif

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
