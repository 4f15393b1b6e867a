#pragma once
// Shared by the fuzz targets: a quiet log, a failure that every fuzzer notices and a reader
// of the input's bytes (the store and the files are the shared doubles of
// support/TestDoubles.h).
#include <algorithm>
#include <cstdint>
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

// The fuzzer's input read front to back; past its end every byte reads as 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool done() const { return p_ >= end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    std::string bytes(size_t n) {
        n = std::min(n, size_t(end_ - p_));
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace fuzzsupport
