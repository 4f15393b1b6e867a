// The stage reader on any text: the plain parser and DataManager's file path through a
// resource that holds the input. Every position of both grids is written whatever the
// text; a complete, well-coded text survives a format and parse round trip; and the store
// reads exactly what the parser reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "core/Board.h"
#include "data/DataManager.h"
#include "data/StageText.h"
#include "engine/platform/Platform.h"
#include "support/TestPlatform.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "stage reader invariant broken: %s\n", what);
    std::abort();
}

// The shared in-memory platform; every stage file holds the current input.
coretest::TestPlatform& platform() {
    static coretest::TestPlatform p;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Two runs from different starting grids give the same result: nothing is left over.
    Grid b1 = filledGrid(11), p1 = filledGrid(11), b2 = filledGrid(-77), p2 = filledGrid(-77);
    const stage_text::ParseReport report = stage_text::parse(text, b1, p1);
    stage_text::parse(text, b2, p2);
    if (b1 != b2 || p1 != p2) fail("a position was not written");

    if (report.complete && report.knownCodes) {
        Grid b3, p3;
        const stage_text::ParseReport again = stage_text::parse(stage_text::format(b1, p1), b3, p3);
        if (!again.complete || again.extraParts || b3 != b1 || p3 != p1) fail("round trip changed the grids");
    }

    // The store's reader: the same grids, or a board without cells for an empty text.
    coretest::TestPlatform& s = platform();
    s.files.everyOtherFile = text;
    s.files.reads.clear();  // what one input leaves is all that is kept: a fuzzer runs millions
    s.store.events.clear();
    s.app.logs.clear();
    DataManager* store = DataManager::getInstance();
    const int32_t stage = static_cast<int32_t>(size % 7) + 1;
    store->curStage = stage;
    store->loadStageDataFromFile(static_cast<int>(size), "s");
    const Grid expectBorders = text.empty() ? filledGrid(CellCode::NoCell) : b1;
    const Grid expectPieces = text.empty() ? filledGrid(CellCode::NoCell) : p1;
    if (store->borders != expectBorders || store->pieces != expectPieces) fail("the store read other grids");

    // Stepping on: the next number while files are found, stage 1 when none is.
    store->loadNextStageDataFromFile();
    if (store->curStage != (text.empty() ? 1 : stage + 1)) fail("curStage stepped wrongly");
    return 0;
}
