// Boards per second of the three generators.
#include <benchmark/benchmark.h>

#include "core/GameLogicManager.h"
#include "data/DataManager.h"

namespace {

void run(benchmark::State& state, void (GameLogicManager::*generate)(RandomSource&)) {
    DataManager::getInstance()->mode = GameMode::Stage;
    GameLogicManager board;
    RandomSource random(12345);
    for (auto _ : state) {
        (board.*generate)(random);
        benchmark::DoNotOptimize(board.pieces);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_EndlessGenerator(benchmark::State& s) { run(s, &GameLogicManager::generateRandom); }
void BM_BlindGenerator(benchmark::State& s) { run(s, &GameLogicManager::generateForBlindMode); }
void BM_ReBlindGenerator(benchmark::State& s) { run(s, &GameLogicManager::generateForReBlindMode); }

BENCHMARK(BM_EndlessGenerator);
BENCHMARK(BM_BlindGenerator);
BENCHMARK(BM_ReBlindGenerator);

}  // namespace
