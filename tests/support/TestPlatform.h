#pragma once
// The platform services the model uses (the shared in-memory key-value store and resource
// files, and a log), installed for the lifetime of a TestPlatform.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "engine/platform/Platform.h"
#include "support/TestDoubles.h"

namespace coretest {

struct TestPlatform {
    enginetest::MemoryKeyValueStore store;
    enginetest::MapFileAccess files;
    enginetest::CapturingApp app;
    TestPlatform() {
        engine::PlatformServices services;
        services.store = &store;
        services.files = &files;
        services.app = &app;
        engine::Platform::install(services);
    }
    ~TestPlatform() { engine::Platform::install({}); }
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;
};

// A grid from six rows of six characters: '.' NoCell, '0' to '9' that code.
inline Grid gridOf(const std::vector<std::string>& rows) {
    Grid g = filledGrid(CellCode::NoCell);
    for (size_t r = 0; r < rows.size() && r < kBoardSize; ++r)
        for (size_t c = 0; c < rows[r].size() && c < kBoardSize; ++c)
            g[r][c] = rows[r][c] == '.' ? CellCode::NoCell : rows[r][c] - '0';
    return g;
}

}  // namespace coretest
