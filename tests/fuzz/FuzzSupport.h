#pragma once
// Shared by the fuzz targets: a quiet log and a failure that every fuzzer notices (the
// store and the files are the shared doubles of support/TestDoubles.h).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/ApplicationServices.h"
#include "support/TestDoubles.h"

namespace fuzzsupport {

// Log lines are dropped: a fuzzer runs millions of inputs.
class QuietApp : public engine::ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return "en"; }
    bool openURL(const std::string&) override { return false; }
    void writeLog(const std::string&) override { ++lines; }
    long lines = 0;
};

// Stops the run with a message: libFuzzer and the replay driver both report the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace fuzzsupport
