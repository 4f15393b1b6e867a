// GoogleTest's main for the WebAssembly test programs. The few cases that cannot run under
// emscripten are filtered out here, each printed with its reason, so a run shows what it
// left out instead of dropping it silently.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Exclusion {
    const char* pattern;  // a GoogleTest filter pattern
    const char* reason;
};

constexpr Exclusion kExcluded[] = {
    {"BoardTest.OutputBoardPrintsThePieceGrid",
     "captures stdout through CaptureStdout, which emscripten's file descriptors do not support"},
};

// Adds the exclusions to the filter the command line gave (or to "everything").
std::string withExclusions(std::string filter) {
    std::string negative;
    for (const Exclusion& e : kExcluded) {
        if (!negative.empty()) negative += ':';
        negative += e.pattern;
    }
    if (filter.empty()) filter = "*";
    return filter + (filter.find('-') == std::string::npos ? "-" : ":") + negative;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const bool listing = testing::GTEST_FLAG(list_tests);
    GTEST_FLAG_SET(filter, withExclusions(GTEST_FLAG_GET(filter)));
    if (!listing) {
        for (const Exclusion& e : kExcluded)
            std::printf("[ LEFT OUT ] %s: %s\n", e.pattern, e.reason);
    }
    return RUN_ALL_TESTS();
}
