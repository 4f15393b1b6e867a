// Linked into every test program that opens SDL: no display or sound device needed,
// whoever starts the program (ctest, or by hand), unless the caller chose a driver.
// Set in code because gtest_discover_tests keeps only the first entry of an
// ENVIRONMENT list.
#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace

// fontconfig keeps the configuration it parses in FcInit for the life of the process;
// under the leak checker that shows as a leak of the library, not of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
