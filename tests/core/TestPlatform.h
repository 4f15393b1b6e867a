/*
 * Keeps the platform's services in memory and records calls made on them, and builds boards from
 * short strings. Constructing a TestPlatform installs pointers to its own members, so code under
 * test reaches them through engine::Platform while the test fills them beforehand and inspects
 * them afterwards. Its destructor installs empty services, so it must outlive the code that uses
 * them. Two should not overlap, since the end of either one removes whatever is installed.
 */
#pragma once
// In-memory stand-ins for the platform services the model uses (key-value store,
// resource files, log), installed for the lifetime of a TestPlatform.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "engine/platform/Platform.h"

namespace coretest {

class MemoryStore : public engine::KeyValueStore {
public:
    int getIntegerForKey(const std::string& key, int defaultValue) override {
        events.push_back("get " + key);
        auto it = values.find(key);
        // Looked up with find, so reading an absent key does not create it and a test can tell
        // which keys were written.
        return it == values.end() ? defaultValue : it->second;
    }
    void setIntegerForKey(const std::string& key, int value) override {
        events.push_back("set " + key);
        values[key] = value;
    }
    void flush() override {
        events.push_back("flush");
        ++flushes;
    }
    std::map<std::string, int> values;
    std::vector<std::string> events;  // "get KEY", "set KEY", "flush", in order
    int flushes = 0;
};

class MapFiles : public engine::FileAccess {
public:
    std::optional<std::string> readFile(const std::string& name) override {
        // Recorded before the lookup, so requests for missing files are listed too.
        reads.push_back(name);
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool exists(const std::string& name) override { return files.count(name) > 0; }
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
};

class RecordingApp : public engine::ApplicationServices {
public:
    std::string getCurrentLanguageCode() override { return "en"; }
    bool openURL(const std::string&) override { return false; }
    void writeLog(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

struct TestPlatform {
    MemoryStore store;
    MapFiles files;
    RecordingApp app;
    TestPlatform() {
        engine::PlatformServices services;
        services.store = &store;
        services.files = &files;
        services.app = &app;
        engine::Platform::install(services);
    }
    ~TestPlatform() { engine::Platform::install({}); }
    // The platform holds pointers into this very object, and a copy's destructor would uninstall
    // the services while the original is still in use.
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;
};

// A grid from six rows of six characters: '.' NoCell, '0' to '9' that code.
inline Grid gridOf(const std::vector<std::string>& rows) {
    // Starting from a grid without cells lets callers pass short or few rows: the shape sits at
    // the top left and the rest stays outside the board. Anything beyond kBoardSize is ignored.
    Grid g = filledGrid(CellCode::NoCell);
    for (size_t r = 0; r < rows.size() && r < kBoardSize; ++r)
        for (size_t c = 0; c < rows[r].size() && c < kBoardSize; ++c)
            g[r][c] = rows[r][c] == '.' ? CellCode::NoCell : rows[r][c] - '0';
    return g;
}

}  // namespace coretest
