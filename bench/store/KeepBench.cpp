// One keep of the puzzle in progress after a move, on the desktop store: a time-attack
// puzzle whose piece goes one cell further each move (the pieces, the count and the
// record change, as in play), saved with saved_puzzle::save into a SqliteKeyValueStore
// in a folder on disk, the flush included. This is what a landed move costs the frame.
// Every value of the puzzle is set at each keep (only changed ones are written), so the
// cost grows with the record: it grows to `record` moves and starts again, an average
// of half that (60: a long time-attack puzzle; 999: the longest record there is).
//   Keep/<journal>  the store's own settings (journal 0), or the same store switched to
//                   another journal for comparison: 1 rollback journal (DELETE),
//                   2 write-ahead log (WAL); each with synchronous=FULL. 3: the store in
//                   memory, no disk at all: what the values and the SQL cost alone.
// The folder is CORVANTA_BENCH_DIR when set, else the build folder (not /tmp, which may
// live in memory and would hide the disk's syncs).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/GameTables.h"
#include "data/SavedPuzzle.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SqliteKeyValueStore.h"

namespace {

namespace fs = std::filesystem;

fs::path benchDir() {
    const char* dir = std::getenv("CORVANTA_BENCH_DIR");
    return fs::path(dir && *dir ? dir : CORVANTA_BENCH_DEFAULT_DIR) / ("keep-" + std::to_string(getpid()));
}

// A full 6 x 6 time-attack board with one empty cell in each row: the piece beside it
// shuttles along the row, one move each keep.
SavedPuzzle startPuzzle() {
    SavedPuzzle p;
    p.mode = GameMode::TimeAttack;
    p.stage = 0;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            p.borders[r][c] = c == 0 ? CellCode::Empty : 1 + (r + c) % 4;
            p.pieces[r][c] = c == 0 ? CellCode::Empty : 1 + (r + c + 1) % 4;
        }
    }
    return p;
}

void Keep(benchmark::State& state) {
    const fs::path dir = benchDir();
    fs::remove_all(dir);
    {
        const bool inMemory = state.range(0) == 3;
        auto opened = inMemory ? std::make_unique<corvanta::sdl::SqliteKeyValueStore>()
                               : std::make_unique<corvanta::sdl::SqliteKeyValueStore>(dir.string());
        corvanta::sdl::SqliteKeyValueStore& store = *opened;
        if (!inMemory && !store.persistent()) {
            state.SkipWithError("the store could not open a file");
            return;
        }
        const char* journal[] = {nullptr, "PRAGMA journal_mode = DELETE", "PRAGMA journal_mode = WAL", nullptr};
        if (const char* pragma = journal[state.range(0)]) {
            sqlite3_exec(store.database(), pragma, nullptr, nullptr, nullptr);
            sqlite3_exec(store.database(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        }
        engine::PlatformServices services;
        services.store = &store;
        engine::Platform::install(services);

        SavedPuzzle puzzle = startPuzzle();
        saved_puzzle::save(puzzle);  // the first save writes every value; a move changes a few
        int col = 0;                 // the empty cell of row 0
        int step = 1;
        for (auto _ : state) {
            // The piece beside the empty cell moves into it.
            const int from = col + step;
            puzzle.pieces[0][col] = puzzle.pieces[0][from];
            puzzle.pieces[0][from] = CellCode::Empty;
            puzzle.moveRecord.push_back({0, from, step > 0 ? Direction::Left : Direction::Right});
            col = from;
            if (col == kBoardSize - 1 || col == 0) step = -step;
            if (puzzle.moveRecord.size() >= static_cast<size_t>(state.range(1))) puzzle.moveRecord.clear();
            puzzle.moves = static_cast<int32_t>(puzzle.moveRecord.size());
            saved_puzzle::save(puzzle);
        }
        engine::Platform::install({});
    }
    fs::remove_all(dir);
}
BENCHMARK(Keep)
    ->ArgNames({"journal", "record"})
    ->ArgsProduct({{0, 1, 2, 3}, {60, move_record::kMaxMoves}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
