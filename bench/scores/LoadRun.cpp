// The score service under load: N clients over loopback, each its own player, submit
// verified time-attack results and read boards for D seconds; then every acknowledged
// submission is looked up in the database. With --kill-after the service is killed with
// SIGKILL in the middle of the load and started again on the same data.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CheckStore.h"
#include "Prefill.h"
#include "ProcessCpu.h"
#include "Solutions.h"
#include "support/ScoreServiceProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using loadrun::Puzzle;

// A start on a loaded machine, or on PostgreSQL that makes its tables, may take a while.
constexpr std::chrono::seconds kStartTimeout{30};

// CLI11 writes the given flags straight into these fields, so each initializer is the default of a
// flag that is left out. Client threads share one instance by const reference, which works because
// nothing changes it after parsing.
struct Options {
    std::string service;
    int clients = 32;
    double seconds = 60;
    std::string database;  // empty: SQLite in `data`
    std::string data;
    int serviceThreads = 0;  // 0: as many as clients
    double killAfter = 0;    // 0: no kill
    int readsEvery = 4;      // one board read after this many submissions
    int maxPairs = 30;
    long long prefill = 0;  // players with a best on every board before the run
    std::string stages = CORVANTA_STAGES_DIR;
};

// One submission answered with 201. The player id and key together are what the final check looks
// up in the database.
struct Acknowledged {
    long long playerId;
    std::string key;
};

// What one client thread saw.
struct ClientTally {
    // Times of successful requests only (201 for submissions, 200 for reads). Refused or
    // unanswered requests go to `failures`, so they do not affect the percentiles. Each thread
    // writes its own tally without a lock, and main reads it after the join.
    std::vector<double> submitMs, readMs;
    std::vector<Acknowledged> acknowledged;
    std::map<int, long long> failures;  // by HTTP status; 0 for no answer
    long long duplicates = 0;
};

// Partitions `v` only as far as the wanted rank instead of sorting it, so the caller's samples
// come back reordered. The index is p times the size, rounded down: 5 samples at 0.50 give index
// 2, the third smallest. The min keeps p = 1 inside the vector.
double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

struct Player {
    long long id = 0;
    std::string token;
};

// Makes up to 50 attempts, treating no answer and any status but 201 alike. With 100 ms after each
// failure the pauses add up to about 5 s before it throws. A 201 whose body lacks a field throws
// from the JSON library at once.
Player signIn(httplib::Client& client) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto res = client.Post("/v1/players", "{}", "application/json");
        if (res && res->status == 201) {
            const auto body = nlohmann::json::parse(res->body);
            return Player{body.at("player").at("id").get<long long>(), body.at("token").get<std::string>()};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("cannot sign in");
}

// Body of one client thread. It has one request in flight at a time, so the load it makes depends
// on how fast the service answers. The deadline is tested only between requests, and the last one
// may finish after `end`. The referenced arguments must outlive the thread.
void runClient(int index, const Options& options, int port, const std::vector<std::vector<std::string>>& texts,
               const std::vector<Puzzle>& puzzles, const std::string& nonce, const Player& player,
               Clock::time_point end, ClientTally& tally) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(2);
    client.set_read_timeout(10);
    const httplib::Headers auth = {{"Authorization", "Bearer " + player.token}};
    // Seeded from the index alone, so each client has its own sequence and a later run with the
    // same texts draws the same one. Index 1 seeds with 7936.
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 17u);
    long long n = 0;
    while (Clock::now() < end) {
        const size_t board = static_cast<size_t>(random() % puzzles.size());
        const auto started = Clock::now();
        // With readsEvery = 4 the cycle is five requests long: n = 0 to 3 submit and n = 4 reads.
        if (n % (options.readsEvery + 1) == options.readsEvery) {
            const auto res = client.Get(("/v1/boards/" + puzzles[board].board + "?top=10").c_str(), auth);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            if (res && res->status == 200) {
                tally.readMs.push_back(ms);
            } else {
                ++tally.failures[res ? res->status : 0];
                // Without an answer the call may return at once, as when the service is down after
                // a kill. The pause keeps the thread from spinning through failures.
                if (!res) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else {
            const std::string& moves = texts[board][static_cast<size_t>(random() % texts[board].size())];
            // The nonce separates runs on the same database, the index separates threads and n
            // separates requests, so the loop never builds the same key twice.
            const std::string key = "lr-" + nonce + "-" + std::to_string(index) + "-" + std::to_string(n);
            // The JSON is joined by hand without escaping, so neither the encoded moves nor the
            // key may contain a quote, backslash or control character.
            const std::string body = "{\"moves\":\"" + moves + "\",\"key\":\"" + key + "\"}";
            const auto res =
                client.Post(("/v1/boards/" + puzzles[board].board + "/results").c_str(), auth, body, "application/json");
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            if (res && res->status == 201) {
                tally.submitMs.push_back(ms);
                // Recorded only once the 201 has arrived. A submission whose answer was lost may
                // or may not be stored, so the final check does not ask for it.
                tally.acknowledged.push_back({player.id, key});
            } else if (res && res->status == 200) {
                ++tally.duplicates;  // a fresh key is never a duplicate: counted as a fault
            } else {
                ++tally.failures[res ? res->status : 0];
                if (!res) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Advances after failures too, so a failed submission is followed by a new key and not
        // sent again.
        ++n;
    }
}

}  // namespace

// Prepares the submissions, fills the database if asked, starts the service, signs the players in,
// runs the load and checks the database after the service has stopped. Returns 0 only when the
// verdict at the end holds; an exception inside the try block gives 1.
int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Load run of the score service: verified submissions and board reads over loopback"};
    app.add_option("--service", o.service, "The corvanta-scores program")->required()->check(CLI::ExistingFile);
    app.add_option("--clients", o.clients, "Client threads, each its own player")->check(CLI::Range(1, 1024));
    app.add_option("--seconds", o.seconds, "Length of the load")->check(CLI::Range(1.0, 3600.0));
    app.add_option("--database", o.database, "postgresql://... (default: SQLite in --data)");
    app.add_option("--data", o.data, "The service's data folder (default: a new temporary one, removed after)");
    app.add_option("--service-threads", o.serviceThreads, "The service's --threads (default: --clients)");
    app.add_option("--kill-after", o.killAfter, "Kill the service with SIGKILL after this many seconds, and restart it");
    app.add_option("--reads-every", o.readsEvery, "One board read after this many submissions")->check(CLI::Range(1, 1000));
    app.add_option("--max-pairs", o.maxPairs, "Back-and-forth move pairs added to a solution, at most");
    app.add_option("--stages", o.stages, "Folder of ta0.dat ... ta3.dat");
    app.add_option("--prefill", o.prefill, "Players with a best on every board before the run starts")
        ->check(CLI::Range(0LL, 10000000LL));
    CLI11_PARSE(app, argc, argv);

    std::filesystem::path data = o.data;
    bool ownData = false;
    if (data.empty()) {
        // mkdtemp writes the folder's final name over the X characters, so this has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/corvanta-load.XXXXXX";
        if (!mkdtemp(pattern)) {
            std::cerr << "cannot make a temporary folder\n";
            return 1;
        }
        data = pattern;
        // Only a folder made here is removed at the end; one given with --data stays.
        ownData = true;
    }
    std::filesystem::create_directories(data);
    int status = 1;
    try {
        // The submissions: every solution with 0 to max-pairs extra pairs, each replayed
        // here first so that the service has nothing to refuse.
        const auto solving = Clock::now();
        const std::vector<Puzzle> puzzles = loadrun::loadPuzzles(o.stages);
        std::vector<std::vector<std::string>> texts(puzzles.size());
        for (size_t b = 0; b < puzzles.size(); ++b) {
            // Bounded by the flag and by the room left in a move record. With the default of 30 a
            // board gets at most 31 texts, for 0 to 30 pairs.
            for (int pairs = 0; pairs <= std::min(o.maxPairs, loadrun::maxPairs(puzzles[b])); ++pairs) {
                const auto moves = loadrun::padded(puzzles[b], pairs);
                if (!move_record::replay(puzzles[b].borders, puzzles[b].pieces, moves).solved) {
                    throw std::runtime_error(puzzles[b].board + ": a padded solution does not solve");
                }
                texts[b].push_back(move_record::encode(moves));
            }
        }
        std::printf("solutions: %zu, %zu, %zu, %zu moves (solved in %.1f s)\n", puzzles[0].solution.size(),
                    puzzles[1].solution.size(), puzzles[2].solution.size(), puzzles[3].solution.size(),
                    std::chrono::duration<double>(Clock::now() - solving).count());

        // Done before the service starts, so the bulk insert neither competes with it nor counts
        // in the load's figures.
        if (o.prefill > 0) {
            const auto filling = Clock::now();
            loadrun::prefill(o.database, data.string(), o.prefill);
            std::printf("prefill: %lld players with a best on every board (%.1f s)\n", o.prefill,
                        std::chrono::duration<double>(Clock::now() - filling).count());
        }
        const int threads = o.serviceThreads > 0 ? o.serviceThreads : o.clients;
        // Every result is kept (the run looks each acknowledged one up at the end), and the
        // PostgreSQL pool is as large as the request side.
        std::vector<std::string> args = {"--threads", std::to_string(threads), "--db-pool", std::to_string(threads),
                                         "--keep-results", "0", "--limit-token", "100000000",
                                         "--limit-address", "100000000", "--limit-signup", "100000000"};
        if (o.database.empty()) {
            args.insert(args.end(), {"--data", data.string()});
        } else {
            args.insert(args.end(), {"--database", o.database});
        }
        scorestest::ScoreServiceProcess service(o.service, args, data / "service.log");
        // Port 0 leaves the choice to this first start. The port read back goes to every client
        // and is asked for again at the restart.
        if (!service.start(0, kStartTimeout)) throw std::runtime_error(service.error());
        const int port = service.port();

        // Signed in one after another before the clock starts, so sign-ups are not part of the
        // measured load. The threads keep references to the elements, so the vector must not grow
        // later.
        std::vector<Player> players(o.clients);
        {
            httplib::Client client("127.0.0.1", port);
            for (Player& p : players) p = signIn(client);
        }

        std::random_device seed;
        // Eight hex digits and the terminating zero.
        char nonce[9];
        std::snprintf(nonce, sizeof nonce, "%08x", seed());

        // Sized once up front, because each thread holds a reference to its element and growth
        // would move them.
        std::vector<ClientTally> tallies(o.clients);
        const auto begin = Clock::now();
        const auto end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
        std::vector<std::thread> clients;
        for (int i = 0; i < o.clients; ++i) {
            clients.emplace_back(runClient, i, std::cref(o), port, std::cref(texts), std::cref(puzzles),
                                 std::string(nonce), std::cref(players[i]), end, std::ref(tallies[i]));
        }
        // Stays -1 for SQLite or when the server cannot be found. The database share is then
        // reported as 0 and any PostgreSQL time falls under "the rest".
        const pid_t postmaster = o.database.empty() ? -1 : loadrun::postmasterOf(o.database);
        const auto databaseBefore = postmaster > 0 ? loadrun::familyCpu(postmaster) : std::map<pid_t, double>{};
        const loadrun::MachineTime machineBefore = loadrun::machineTime();
        rusage selfBefore{};
        getrusage(RUSAGE_SELF, &selfBefore);
        double serviceCpu = 0;
        if (o.killAfter > 0 && o.killAfter < o.seconds) {
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(o.killAfter)));
            const auto killed = Clock::now();
            // Read before the kill, since a process that is gone reports 0. The counter belongs to
            // one process, so the restarted service's time is added to this after the load.
            serviceCpu += loadrun::cpuSeconds(service.pid());
            service.kill9();
            std::printf("killed the service with SIGKILL after %.1f s\n", o.killAfter);
            // The same port is needed because the running clients were given it when they started.
            if (!service.start(port, kStartTimeout)) throw std::runtime_error(service.error());
            std::printf("started again on the same data after %.2f s\n",
                        std::chrono::duration<double>(Clock::now() - killed).count());
        }
        for (auto& t : clients) t.join();
        // Taken after the join, so the rates divide by the time really spent, including requests
        // that ran past the deadline.
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        serviceCpu += loadrun::cpuSeconds(service.pid());
        const double databaseCpu = postmaster > 0 ? loadrun::cpuBetween(databaseBefore, loadrun::familyCpu(postmaster)) : 0;
        const loadrun::MachineTime machineAfter = loadrun::machineTime();
        rusage selfAfter{};
        getrusage(RUSAGE_SELF, &selfAfter);
        // Stopped only after its CPU time has been read, and before the database is checked, so
        // the check does not run beside a live service.
        const int stopped = service.stop();

        ClientTally all;
        for (ClientTally& t : tallies) {
            all.submitMs.insert(all.submitMs.end(), t.submitMs.begin(), t.submitMs.end());
            all.readMs.insert(all.readMs.end(), t.readMs.begin(), t.readMs.end());
            all.acknowledged.insert(all.acknowledged.end(), t.acknowledged.begin(), t.acknowledged.end());
            for (const auto& [s, n] : t.failures) all.failures[s] += n;
            all.duplicates += t.duplicates;
        }
        const std::string kind = o.database.empty() ? "SQLite" : "PostgreSQL";
        std::printf("load: %s, %d clients, %d service threads, %.1f s%s\n", kind.c_str(), o.clients, threads, elapsed,
                    o.killAfter > 0 ? ", one SIGKILL and restart" : "");
        std::printf("submissions: %zu acknowledged, %.0f/s, p50 %.2f ms, p99 %.2f ms\n", all.submitMs.size(),
                    static_cast<double>(all.submitMs.size()) / elapsed, percentile(all.submitMs, 0.50),
                    percentile(all.submitMs, 0.99));
        std::printf("board reads: %zu, %.0f/s, p50 %.2f ms, p99 %.2f ms\n", all.readMs.size(),
                    static_cast<double>(all.readMs.size()) / elapsed, percentile(all.readMs, 0.50),
                    percentile(all.readMs, 0.99));
        long long failed = 0;
        for (const auto& [s, n] : all.failures) {
            std::printf("  not answered with success: %lld (%s)\n", n,
                        s == 0 ? "no answer" : ("status " + std::to_string(s)).c_str());
            failed += n;
        }
        // Where the machine's time went, in cores busy on average. SQLite works inside the
        // service; "the rest" is what else ran on the machine meanwhile.
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        // RUSAGE_SELF covers all threads of this process. User and system time are summed; 120 CPU
        // seconds over a 60 s load print as 2.0 cores.
        const double clientsCpu = seconds(selfAfter.ru_utime) - seconds(selfBefore.ru_utime) +
                                  seconds(selfAfter.ru_stime) - seconds(selfBefore.ru_stime);
        const double machineBusy = machineAfter.busy - machineBefore.busy;
        const double machineAll = machineAfter.total - machineBefore.total;
        std::printf("cpu (cores busy): service %.1f, PostgreSQL %.1f, clients %.1f, the rest %.1f; machine %.0f%% busy of %u cores\n",
                    serviceCpu / elapsed, databaseCpu / elapsed, clientsCpu / elapsed,
                    (machineBusy - serviceCpu - databaseCpu - clientsCpu) / elapsed,
                    machineAll > 0 ? 100.0 * machineBusy / machineAll : 0.0, std::thread::hardware_concurrency());
        if (all.duplicates) std::printf("  fresh keys answered as duplicates: %lld\n", all.duplicates);
        std::printf("service stopped with status %d\n", stopped);

        // Every acknowledged submission must be in the database.
        const auto checking = Clock::now();
        // The callback hands out the key by reference, so `all` has to stay unchanged during the
        // check.
        const long long missing = loadrun::countMissing(o.database, data.string(), all.acknowledged.size(),
                                                        [&](size_t i) -> std::pair<long long, const std::string&> {
                                                            return {all.acknowledged[i].playerId, all.acknowledged[i].key};
                                                        });
        std::printf("check: %lld of %zu acknowledged submissions missing from the database (%.1f s)\n", missing,
                    all.acknowledged.size(), std::chrono::duration<double>(Clock::now() - checking).count());
        const bool killedRun = o.killAfter > 0;
        // Without a kill every request must succeed; with one, only those made while the
        // service was down may fail.
        status = (missing == 0 && all.duplicates == 0 && (killedRun || failed == 0) && !all.submitMs.empty()) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "load run: " << e.what() << "\n";
        status = 1;
    }
    // Runs after failures as well, and takes service.log with it. The service object has already
    // been destroyed at the end of the try block.
    if (ownData) std::filesystem::remove_all(data);
    return status;
}
