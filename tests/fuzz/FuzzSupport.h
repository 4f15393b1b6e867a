#pragma once
// Shared by the fuzz targets: a quiet platform, a store that records what is done to it,
// and a failure that every fuzzer notices.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/ApplicationServices.h"
#include "engine/platform/KeyValueStore.h"

namespace fuzzsupport {

// Log lines are dropped: a fuzzer runs millions of inputs.
class QuietApp : public engine::ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return "en"; }
    bool openURL(const std::string&) override { return false; }
    void writeLog(const std::string&) override { ++lines; }
    long lines = 0;
};

// An in-memory store that counts writes.
class MapStore : public engine::KeyValueStore {
public:
    int getIntegerForKey(const std::string& key, int defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void setIntegerForKey(const std::string& key, int value) override {
        values[key] = value;
        ++sets;
    }
    void flush() override { ++flushes; }
    std::map<std::string, int> values;
    int sets = 0, flushes = 0;
};

// Stops the run with a message: libFuzzer and the replay driver both report the input.
[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "fuzz invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace fuzzsupport
