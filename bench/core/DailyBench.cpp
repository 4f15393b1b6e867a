// Making the daily puzzle of a date: each iteration makes the next date's puzzle from a
// spread of 200 dates, 2026-01-01 and every 137th day after it (to 2100), so that the time
// per iteration is the mean over dates whose draws and solves differ.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/DailyPuzzle.h"

namespace {

std::vector<CalendarDate> spreadOfDates() {
    std::vector<CalendarDate> dates;
    const int64_t first = dayNumber({2026, 1, 1});
    for (int i = 0; i < 200; ++i) dates.push_back(dateOfDayNumber(first + 137 * i));
    return dates;
}

void BM_DailyPuzzle(benchmark::State& state) {
    static const std::vector<CalendarDate> dates = spreadOfDates();
    size_t i = 0;
    int64_t draws = 0;
    for (auto _ : state) {
        const DailyPuzzle puzzle = dailyPuzzle(dates[i]);
        benchmark::DoNotOptimize(puzzle.best);
        draws += puzzle.draw + 1;
        i = (i + 1) % dates.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["draws_per_date"] = benchmark::Counter(double(draws) / double(state.iterations()));
}

// 200 iterations: each of the 200 dates once.
BENCHMARK(BM_DailyPuzzle)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
