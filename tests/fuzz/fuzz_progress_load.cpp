// Fuzz target: the progress store loading whatever keys and values the settings hold.
//
// The input is a list of records that fill an in-memory key-value store: raw values under
// the store's own keys, values written with their correct check (as a player who knows
// the check could write them), values at the edges of the 32-bit range, and keys of any
// bytes. DataManager::loadData then runs, and must:
//   - give each protected value the stored number when it passes its check, else its default;
//   - leave every field with a check that matches it;
//   - leave the store so that loading it again changes nothing and writes nothing;
//   - never touch a key that is not its own.
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "ProgressFields.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"

using fuzzsupport::fail;
using fuzzsupport::Reader;
using fuzzsupport::progressFields;

namespace {

const int32_t kEdgeValues[] = {0, 1, -1, 2, 6, 7, 10, 79, 80, 81, 998, 999, 1000, 99999, INT_MIN, INT_MAX};

std::map<std::string, int> decode(const uint8_t* data, size_t size) {
    const auto& fields = progressFields();
    std::map<std::string, int> values;
    Reader in(data, size);
    while (!in.done()) {
        const uint8_t op = in.byte();
        const auto& f = fields[in.byte() % fields.size()];
        switch (op % 6) {
            case 0: values[f.valueKey] = in.int32(); break;
            case 1: values[f.checkKey] = in.int32(); break;
            case 2: {  // a value with the right check
                const int32_t v = in.int32();
                values[f.valueKey] = v;
                values[f.checkKey] = DataManager::getEncryptedValue(v, f.salt);
                break;
            }
            case 3: {  // an edge value with the right check
                const int32_t v = kEdgeValues[in.byte() % (sizeof kEdgeValues / sizeof kEdgeValues[0])];
                values[f.valueKey] = v;
                values[f.checkKey] = DataManager::getEncryptedValue(v, f.salt);
                break;
            }
            case 4: values[(op & 0x80) ? "music.dat" : "sound.dat"] = in.int32(); break;
            case 5: {  // any key at all
                const std::string key = in.bytes(in.byte() % 24);
                values[key] = in.int32();
                break;
            }
        }
    }
    return values;
}

bool isOwnKey(const std::string& key) {
    if (key == "music.dat" || key == "sound.dat" || key == "symbols.dat") return true;
    for (const auto& f : progressFields())
        if (key == f.valueKey || key == f.checkKey) return true;
    for (const auto& d : fuzzsupport::dailyPairs())
        if (key == d.valueKey || key == d.checkKey) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzsupport::QuietApp app;
    enginetest::MemoryKeyValueStore store;
    store.values = decode(data, size);
    const std::map<std::string, int> before = store.values;

    engine::PlatformServices services;
    services.store = &store;
    services.app = &app;
    engine::Platform::install(services);

    DataManager dm;
    dm.loadData();

    auto stored = [&before](const std::string& key, int absent, bool* present = nullptr) {
        auto it = before.find(key);
        if (present) *present = it != before.end();
        return it == before.end() ? absent : it->second;
    };
    if (dm.musicOn != stored("music.dat", 1)) fail("musicOn is not what was stored");
    if (dm.soundOn != stored("sound.dat", 1)) fail("soundOn is not what was stored");
    for (const auto& f : progressFields()) {
        const int v = stored(f.valueKey, f.defaultValue);
        const int c = stored(f.checkKey, DataManager::getEncryptedValue(0, f.salt));
        const int expected = DataManager::checkHash(v, c, f.salt) ? v : f.defaultValue;
        if (f.value(dm) != expected) fail("a loaded value is neither the valid stored one nor the default", f.valueKey);
        if (!DataManager::checkHash(f.value(dm), f.check(dm), f.salt)) fail("a field's check does not match", f.valueKey);
    }
    for (const auto& [key, value] : before) {
        if (isOwnKey(key)) continue;
        auto it = store.values.find(key);
        if (it == store.values.end() || it->second != value) fail("a foreign key was changed", key);
    }

    // The store is whole now: a second load finds every value valid and writes nothing.
    const int setsAfterFirstLoad = store.setCount;
    DataManager again;
    again.loadData();
    if (store.setCount != setsAfterFirstLoad) fail("a second load wrote to the store");
    for (const auto& f : progressFields())
        if (f.value(again) != f.value(dm)) fail("a second load gave another value", f.valueKey);

    // What the game asks of the loaded progress works on any values.
    const int cleared = dm.getTotalClearedCount();
    const int earliest = dm.getEarliestUnclearedStage();
    if (cleared < 0 || cleared > DataManager::kNumStages) fail("cleared count out of range");
    if (earliest < -1 || earliest >= DataManager::kNumStages) fail("earliest uncleared stage out of range");

    engine::Platform::install({});
    return 0;
}
