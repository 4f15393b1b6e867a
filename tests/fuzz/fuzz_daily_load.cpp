// Fuzz target: the daily puzzle's part of the progress store, loaded from whatever the
// settings hold, and then played on.
//
// The input is a list of records that fill an in-memory key-value store under the daily
// keys: raw values, raw checks, values written with their correct check (as a player who
// knows the check could write them), edge values with their check, and keys of any bytes;
// then solves (a date played, the local date, the moves). DataManager::loadData runs, then
// each solve, and it must hold that:
//   - a value that fails its check takes its default, a valid one is kept or made sane
//     (no negative streak, a best streak never under the streak, a slot only for a date
//     of its own slot with moves);
//   - a second load writes nothing and gives the same;
//   - every solve keeps the best streak at or above the streak and never lowers it, and
//     what it saved loads back the same;
//   - no key but the store's own is touched.
#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "ProgressFields.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"

using fuzzsupport::dailyPairs;
using fuzzsupport::fail;
using fuzzsupport::Reader;

namespace {

// Day numbers around the ones a player meets (2027), the slots' edges and the extremes.
const int32_t kEdgeValues[] = {0, 1, -1, 2, 7, 8, 9, 998, 999, 1000, 20880, 20881, 20887, 20888, 2932896,
                               INT_MIN, INT_MAX};

struct Solve {
    int64_t played, today;
    int moves;
};

bool isOwnKey(const std::string& key) {
    if (key == "music.dat" || key == "sound.dat" || key == "symbols.dat") return true;
    for (const auto& f : fuzzsupport::progressFields())
        if (key == f.valueKey || key == f.checkKey) return true;
    for (const auto& d : dailyPairs())
        if (key == d.valueKey || key == d.checkKey) return true;
    return false;
}

std::map<std::string, int> decode(Reader& in, std::vector<Solve>& solves) {
    const auto& pairs = dailyPairs();
    std::map<std::string, int> values;
    while (!in.done()) {
        const uint8_t op = in.byte();
        const auto& d = pairs[in.byte() % pairs.size()];
        switch (op % 6) {
            case 0: values[d.valueKey] = in.int32(); break;
            case 1: values[d.checkKey] = in.int32(); break;
            case 2: {
                const int32_t v = in.int32();
                values[d.valueKey] = v;
                values[d.checkKey] = DataManager::getEncryptedValue(v, d.salt);
                break;
            }
            case 3: {
                const int32_t v = kEdgeValues[in.byte() % (sizeof kEdgeValues / sizeof kEdgeValues[0])];
                values[d.valueKey] = v;
                values[d.checkKey] = DataManager::getEncryptedValue(v, d.salt);
                break;
            }
            case 4: {
                const std::string key = in.bytes(in.byte() % 24);
                values[key] = in.int32();
                break;
            }
            case 5: {
                // A solve near 2027-03-01 (day 20878): today, and the date played days before or after.
                const int64_t today = 20878 + static_cast<int8_t>(in.byte());
                const int64_t played = today - static_cast<int8_t>(in.byte()) % 10;
                solves.push_back({played, today, static_cast<int>(in.int32() % 1200)});
                break;
            }
        }
    }
    return values;
}

struct Snapshot {
    DailyRecord record;
    std::array<int32_t, DataManager::kDailyDays> days, moves;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const DataManager& d) { return {d.daily, d.dailyDay, d.dailyMoves}; }

void checkSane(const DataManager& d) {
    if (d.daily.streak < 0) fail("a negative streak");
    if (d.daily.bestStreak < d.daily.streak) fail("the best streak is under the streak");
    if (d.daily.lastSolvedDay < -1) fail("a last day before none");
    for (int slot = 0; slot < DataManager::kDailyDays; ++slot) {
        const int32_t day = d.dailyDay[slot];
        if (day == -1) {
            if (d.dailyMoves[slot] != progress::kDefaultDailyMoves) fail("an empty slot with moves");
            continue;
        }
        if (day < 0 || day % DataManager::kDailyDays != slot) fail("a date in another date's slot");
        if (d.dailyMoves[slot] <= 0) fail("a kept date without moves");
        const CalendarDate date = dateOfDayNumber(day);
        if (!d.dailySolved(date) || d.dailyBest(date) != d.dailyMoves[slot]) fail("a kept date is not found");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::QuietApp app;
    enginetest::MemoryKeyValueStore store;
    Reader in(data, size);
    std::vector<Solve> solves;
    store.values = decode(in, solves);
    const std::map<std::string, int> before = store.values;

    engine::PlatformServices services;
    services.store = &store;
    services.app = &app;
    engine::Platform::install(services);

    DataManager dm;
    dm.loadData();
    checkSane(dm);
    // A value that fails its check is not kept.
    const auto valid = [&before](const fuzzsupport::DailyPair& p) {
        auto v = before.find(p.valueKey), c = before.find(p.checkKey);
        const int value = v == before.end() ? p.defaultValue : v->second;
        const int check = c == before.end() ? DataManager::getEncryptedValue(0, p.salt) : c->second;
        return DataManager::checkHash(value, check, p.salt) ? std::optional<int>(value) : std::nullopt;
    };
    const auto& pairs = dailyPairs();
    if (!valid(pairs[0]) && dm.daily.streak != 0) fail("a failed streak was kept");
    if (!valid(pairs[2]) && dm.daily.lastSolvedDay != -1) fail("a failed last day was kept");
    if (const auto streak = valid(pairs[0]); streak && dm.daily.streak != std::max(*streak, 0)) {
        fail("a valid streak was not kept");
    }
    for (int slot = 0; slot < DataManager::kDailyDays; ++slot) {
        const auto day = valid(pairs[3 + 2 * slot]), moves = valid(pairs[4 + 2 * slot]);
        if ((!day || !moves) && dm.dailyDay[slot] != -1) fail("a slot with a failed value was kept");
        if (day && moves && *day >= 0 && *day % DataManager::kDailyDays == slot && *moves > 0 &&
            (dm.dailyDay[slot] != *day || dm.dailyMoves[slot] != *moves)) {
            fail("a valid slot was not kept");
        }
    }
    for (const auto& [key, value] : before) {
        if (isOwnKey(key)) continue;
        auto it = store.values.find(key);
        if (it == store.values.end() || it->second != value) fail("a foreign key was changed", key);
    }

    const int setsAfterFirstLoad = store.setCount;
    {
        DataManager again;
        again.loadData();
        if (store.setCount != setsAfterFirstLoad) fail("a second load wrote to the store");
        if (!(snapshot(again) == snapshot(dm))) fail("a second load gave another daily record");
    }

    for (const Solve& s : solves) {
        const int bestBefore = dm.daily.bestStreak;
        const CalendarDate played = dateOfDayNumber(s.played), today = dateOfDayNumber(s.today);
        const int bestMovesBefore = dm.dailyBest(played);
        const bool newBest = dm.recordDailySolve(played, today, s.moves);
        checkSane(dm);
        if (dm.daily.bestStreak < bestBefore) fail("a solve lowered the best streak");
        if (newBest && dm.dailyBest(played) != s.moves) fail("a new best that was not kept");
        if (!newBest && dm.dailySolved(played) && dm.dailyBest(played) > bestMovesBefore && bestMovesBefore != 999) {
            fail("a solve raised a date's best");
        }
        DataManager reloaded;
        reloaded.loadData();
        if (!(snapshot(reloaded) == snapshot(dm))) fail("a solve's save does not load back the same");
    }

    engine::Platform::install({});
    return 0;
}
