// The longest main-thread stall while a date's daily puzzle is made in slices, as the game
// makes it (DailyPuzzleMaker advanced by kDailySliceExpansions a frame): the same 200
// dates as DailyTimes.cpp, each made once; for each date the worst slice, then the
// median, 90th percentile and worst of those over the dates, the mean slice and the
// frames a date takes (on average and at most). Built natively as core_daily_slices, and for WebAssembly by
// `bench/core/daily-wasm.sh slices`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/DailyPuzzle.h"
#include "data/DailyBoard.h"

int main() {
    using Clock = std::chrono::steady_clock;
    constexpr int kDates = 200;
    std::vector<double> worst;  // per date, ms
    double sliceSum = 0;
    long slices = 0;
    long mostSlices = 0;  // the date that takes the most frames
    const int64_t first = dayNumber({2026, 1, 1});
    for (int i = 0; i < kDates; ++i) {
        DailyPuzzleMaker maker(dateOfDayNumber(first + 137 * i));
        double longest = 0;
        long dateSlices = 0;
        for (bool done = false; !done; ++dateSlices) {
            const auto t0 = Clock::now();
            done = maker.advance(kDailySliceExpansions);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            longest = std::max(longest, ms);
            sliceSum += ms;
            ++slices;
        }
        worst.push_back(longest);
        mostSlices = std::max(mostSlices, dateSlices);
    }
    std::sort(worst.begin(), worst.end());
    std::printf("daily puzzle in slices of %zu expanded states, 200 dates: longest slice median %.1f ms, "
                "90th percentile %.1f ms, worst %.1f ms; mean slice %.2f ms, %.0f slices a date, at most %ld\n",
                kDailySliceExpansions, worst[kDates / 2], worst[kDates * 9 / 10], worst[kDates - 1],
                sliceSum / double(slices), double(slices) / kDates, mostSlices);
}
