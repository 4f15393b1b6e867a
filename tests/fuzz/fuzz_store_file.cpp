// Fuzz target: the settings file on disk is any bytes at all.
//
// The input is written as the data directory's progress.sqlite; the SQLite store opens it
// and the progress store loads from it. Whatever the bytes:
//   - the store ends up persistent (the directory is writable), either on the file as it
//     was or, when it cannot be used, on a fresh file with the old one moved aside whole;
//   - the progress loads, takes a save, and the saved values are there when the file is
//     opened again, without being moved aside.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "ProgressFields.h"
#include "data/DataManager.h"
#include "engine/platform/Platform.h"
#include "platform/sdl/SqliteKeyValueStore.h"

using corvanta::sdl::SqliteKeyValueStore;
using fuzzsupport::fail;
namespace fs = std::filesystem;

namespace {

fs::path& workDir() {
    static fs::path dir;
    return dir;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void install(engine::KeyValueStore* store) {
    static fuzzsupport::QuietApp app;
    engine::PlatformServices services;
    services.store = store;
    services.app = &app;
    engine::Platform::install(services);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ec;
    // Memory-backed when there is one: the target writes a file per input.
    const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    workDir() = base / ("corvanta-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(workDir(), ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (workDir().empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    const fs::path dir = workDir();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / SqliteKeyValueStore::kFileName;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << input;

    int savedCoins = 0;
    {
        SqliteKeyValueStore store(dir.string());
        if (!store.persistent()) fail("the store fell back to memory in a writable directory");
        if (!store.movedAsideTo().empty() && readAll(store.movedAsideTo()) != input) {
            fail("the moved-aside file is not the old file", store.movedAsideTo());
        }
        install(&store);
        DataManager dm;
        dm.loadData();
        dm.coins = dm.coins == INT32_MAX ? 0 : dm.coins + 1;
        dm.cleared[7] = 1;
        dm.saveData();
        savedCoins = dm.coins;
        install(nullptr);
    }
    {
        SqliteKeyValueStore store(dir.string());
        if (!store.movedAsideTo().empty()) fail("a file the store wrote could not be read back");
        install(&store);
        DataManager dm;
        dm.loadData();
        if (dm.coins != savedCoins || dm.cleared[7] != 1) fail("a save was lost");
        install(nullptr);
    }
    return 0;
}
