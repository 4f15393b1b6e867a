// The surroundings every fault test runs in, whoever starts the program: no display or
// sound device needed, and the leak checker (in sanitizer builds) quiet about
// fontconfig's configuration, which it keeps for the whole process on purpose.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
