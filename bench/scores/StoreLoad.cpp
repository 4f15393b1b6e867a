// A score store alone under load, without HTTP: N threads, each its own player, make the
// store calls of one submission (the token's player, the two rate counters, the result)
// for D seconds. Its rate is what the store can give the service at most.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>

#include "data/GameTables.h"
#include "store/OpenStore.h"

// Opens one store, then starts the threads, which share it and a common deadline but keep their
// latencies apart. Each thread registers a player under its own token hash and submits until the
// deadline, timing every submission that succeeds and counting those that throw a StoreError.
// After the joins the latencies are merged and sorted for the rate and the percentiles. A run with
// any failure exits with 1.
int main(int argc, char** argv) {
    std::string url;
    std::string data;
    int threads = 32;
    int connections = 0;
    double seconds = 10;
    CLI::App app{"A score store under the store calls of submissions"};
    app.add_option("--database", url, "postgresql://... (default: SQLite in a new temporary folder)");
    app.add_option("--threads", threads, "Calling threads")->check(CLI::Range(1, 1024));
    app.add_option("--connections", connections, "Pooled connections (default: --threads)");
    app.add_option("--seconds", seconds, "Length of the run")->check(CLI::Range(1.0, 3600.0));
    CLI11_PARSE(app, argc, argv);
    using Clock = std::chrono::steady_clock;
    try {
        corvanta::scores::StoreChoice choice;
        choice.database = url;
        // With no count given, or one below 1, the pool gets as many connections as there are
        // threads.
        choice.connections = connections > 0 ? connections : threads;
        if (url.empty()) {
            // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and
            // not a string literal.
            char pattern[] = "/tmp/corvanta-store-load.XXXXXX";
            if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
            // data is set only here, so the cleanup below removes a folder this run made and does
            // nothing on a PostgreSQL run.
            data = choice.dataDir = pattern;
        }
        // Declared before the store, so it is destroyed after it: the store is closed before its
        // folder goes, also when an exception ends the block.
        struct RemoveData {
            const std::string& dir;
            ~RemoveData() {
                if (!dir.empty()) std::filesystem::remove_all(dir);
            }
        } removeData{data};
        auto store = corvanta::scores::openStore(choice);
        // Part of every token hash, so that a later run on the same database does not reuse the
        // hashes of an earlier one.
        const long long runId = std::chrono::system_clock::now().time_since_epoch().count();
        // Sized before the threads start, and thread i appends only to ms[i], so no lock is
        // needed.
        std::vector<std::vector<double>> ms(threads);
        std::atomic<long long> failures{0};
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) {
            pool.emplace_back([&, i] {
                const std::string hash = "store-load-" + std::to_string(runId) + "-" + std::to_string(i);
                const long long id = store->createPlayer(hash, std::nullopt, 1);
                for (long long n = 0; Clock::now() < end; ++n) {
                    const auto started = Clock::now();
                    try {
                        store->findPlayer(hash);
                        // All threads count on this one key and so contend for it, while the next
                        // key belongs to one player.
                        store->countRequest("a:127.0.0.1", 60, 60);
                        store->countRequest("t:" + std::to_string(id), 60, 60);
                        // Scores run from 8 (n = 0) to 47 (n = 39) and start again; the record
                        // string is three characters a move, so 24 to 141 long.
                        const int score = 8 + static_cast<int>(n % 40);
                        const auto& boards = game_tables::kTimeAttackBoards;
                        const char* board = boards[static_cast<size_t>(n) % boards.size()].board;
                        store->recordResult({id, board, score, std::string(3 * score, '0'),
                                             "k" + std::to_string(n), 1000 + n});
                        ms[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
                    } catch (const corvanta::scores::StoreError&) {
                        ++failures;
                    }
                }
            });
        }
        for (auto& t : pool) t.join();
        std::vector<double> all;
        for (auto& v : ms) all.insert(all.end(), v.begin(), v.end());
        std::sort(all.begin(), all.end());
        // The index is rounded down and kept inside the list: of 150 latencies, p50 reads index 75
        // and p99 index 148 (from 148.5). With no latencies it gives 0.
        const auto at = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * all.size()))]; };
        std::printf("store alone: %s, %d threads, %zu submissions, %.0f/s, p50 %.2f ms, p99 %.2f ms, %lld failures\n",
                    url.empty() ? "SQLite" : "PostgreSQL", threads, all.size(), all.size() / seconds, at(0.5), at(0.99), failures.load());
        return failures ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store load: %s\n", e.what());
        return 1;
    }
}
