// Solver time for every shipped stage (the exact search with the table's budget), and
// the whole stage check (strict read, rules, solve, replay) of all stages in one go.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "StageCheck.h"
#include "core/Solver.h"

namespace {

const std::string kDir = CORVANTA_STAGES_DIR;

bool load(const std::string& name, Grid& b, Grid& p) {
    const auto text = stagecheck::readText((std::filesystem::path(kDir) / (name + ".dat")).string());
    return text && stagecheck::parseStrict(*text, b, p).empty();
}

void BM_SolveStage(benchmark::State& state, const std::string& name) {
    Grid b, p;
    if (!load(name, b, p)) {
        state.SkipWithError("cannot read the stage");
        return;
    }
    solver::Result r;
    for (auto _ : state) {
        r = solver::solve(b, p, stagecheck::tableOptions());
        benchmark::DoNotOptimize(r);
    }
    state.counters["moves"] = static_cast<double>(r.moves.size());
    state.counters["states"] = static_cast<double>(r.expanded);
}

void BM_WholeStageCheck(benchmark::State& state) {
    for (auto _ : state) {
        int faults = 0;
        for (const std::string& name : stagecheck::stageNames(kDir)) {
            Grid b, p;
            if (!load(name, b, p) || !stagecheck::checkBoard(b, p).empty()) {
                ++faults;
                continue;
            }
            const stagecheck::Analysis a = stagecheck::analyse(name, b, p);
            if (!stagecheck::replay(b, p, a.result.moves).empty()) ++faults;
        }
        if (faults) state.SkipWithError("a stage failed its check");
    }
}

const bool registered = [] {
    for (const std::string& name : stagecheck::stageNames(kDir)) {
        benchmark::RegisterBenchmark(("BM_SolveStage/" + name).c_str(), BM_SolveStage, name)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
    }
    benchmark::RegisterBenchmark("BM_WholeStageCheck", BM_WholeStageCheck)->Unit(benchmark::kMillisecond)->Iterations(1);
    return true;
}();

}  // namespace
