// The spread of the time to make a date's daily puzzle: 200 dates from 2026-01-01, every
// 137th day (to 2100), each made once; prints the mean, median, 90th percentile and worst.
// Built natively as core_daily_times, and for WebAssembly by bench/core/daily-wasm.sh.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/DailyPuzzle.h"

int main() {
    std::vector<double> ms;
    long draws = 0;
    const int64_t first = dayNumber({2026, 1, 1});
    for (int i = 0; i < 200; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const DailyPuzzle puzzle = dailyPuzzle(dateOfDayNumber(first + 137 * i));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        draws += puzzle.draw + 1;
    }
    double sum = 0;
    for (double x : ms) sum += x;
    std::sort(ms.begin(), ms.end());
    std::printf("daily puzzle, 200 dates: mean %.0f ms, median %.0f ms, 90th percentile %.0f ms, worst %.0f ms; "
                "%.0f draws a date\n",
                sum / 200, ms[100], ms[180], ms[199], double(draws) / 200);
}
