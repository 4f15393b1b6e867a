// corvanta-scores: the score service. Parses the command line, opens the store, serves
// HTTP until SIGTERM or SIGINT.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "ClientAddress.h"
#include "HttpServer.h"
#include "ScoreService.h"
#include "StoreOptions.h"
#include "store/DatabaseUrl.h"
#include "store/OpenStore.h"

namespace {

using namespace corvanta::scores;

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/corvanta-scores";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/corvanta-scores";
    return "corvanta-scores";
}

// Log lines from every thread, whole and at once.
void logLine(const std::string& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string urlHost(const std::string& address) {
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT are taken by one thread (sigwait): blocked here, before any
    // other thread starts, so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // Many request threads free memory all the time: returning it to the system at once
    // (madvise, and a TLB flush on every core) costs more than keeping it.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);

    CLI::App cli{"corvanta-scores: the score service of Corvanta (leaderboards, stars and achievements).",
                 "corvanta-scores"};
    HttpOptions http;
    ServiceLimits limits;
    std::string dataDir = defaultDataDir();
    std::string database;
    std::vector<std::string> origins;
    StoreChoice storeChoice;
    DatabaseTimes databaseTimes;
    cli.set_version_flag("--version", std::string("corvanta-scores ") + CORVANTA_VERSION);
    cli.add_option("--listen", http.listen, "Address to listen on")->capture_default_str();
    cli.add_option("--port", http.port, "Port to listen on (0 picks a free one)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cli.add_option("--data", dataDir, "Folder of the SQLite store (scores.sqlite)")->capture_default_str();
    cli.add_option("--database", database,
                   "postgresql://user@host:port/database instead of SQLite (the password from PGPASSWORD or a passfile)");
    addDatabaseOptions(cli, storeChoice, databaseTimes);
    cli.add_option("--origin", origins, "A web origin allowed by CORS (repeatable)");
    cli.add_option("--trusted-proxy", http.trustedProxies,
                   "A reverse proxy's ADDR or ADDR/PREFIX whose X-Forwarded-For is believed (repeatable)")
        ->check(CLI::Validator(
            [](std::string& entry) {
                try {
                    TrustedProxies check({entry});
                    return std::string();
                } catch (const std::invalid_argument& e) {
                    return std::string(e.what());
                }
            },
            "ADDR[/PREFIX]"));
    cli.add_option("--max-body", limits.maxBody, "Largest request body, in bytes")
        ->check(CLI::Range(size_t{64}, size_t{1} << 20))
        ->capture_default_str();
    cli.add_option("--limit-token", limits.perToken, "Requests a minute per player")
        ->check(CLI::Range(1LL, 100'000'000LL))
        ->capture_default_str();
    cli.add_option("--limit-address", limits.perAddress, "Requests a minute per address")
        ->check(CLI::Range(1LL, 100'000'000LL))
        ->capture_default_str();
    cli.add_option("--limit-signup", limits.signups, "Sign-ups a minute per address")
        ->check(CLI::Range(1LL, 100'000'000LL))
        ->capture_default_str();
    cli.add_option("--keep-results", limits.keepResults,
                   "Results kept per player with their moves (beside the result of each best)")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    cli.add_option("--threads", http.threads, "Request threads (each open connection holds one)")
        ->check(CLI::Range(1, 4096))
        ->capture_default_str();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    http.maxBody = limits.maxBody;
    http.log = logLine;

    if (urlCarriesPassword(database)) {
        std::cerr << "corvanta-scores: --database holds a password, which every user of this machine can read in"
                     " `ps`; give it in PGPASSWORD or a passfile (~/.pgpass, or PGPASSFILE) instead\n";
        return 2;
    }

    std::unique_ptr<ScoreStore> store;
    try {
        storeChoice.database = database;
        storeChoice.dataDir = dataDir;
        applyDatabaseTimes(databaseTimes, storeChoice);
        // Waiting lines go to stderr: the listening line stays the first of stdout.
        storeChoice.log = [](const std::string& line) { std::cerr << "corvanta-scores: " << line << std::endl; };
        store = openStore(storeChoice);
    } catch (const std::invalid_argument& e) {
        std::cerr << "corvanta-scores: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "corvanta-scores: cannot open the store: " << e.what() << "\n";
        return 1;
    }

    ServiceConfig config;
    config.limits = limits;
    config.origins = origins;
    config.trustedProxies = http.trustedProxies;
    config.log = logLine;
    ScoreService service(*store, config);
    HttpServer server(service, http);
    const int port = server.bind();
    if (port < 0) {
        std::cerr << "corvanta-scores: cannot listen on " << http.listen << " port " << http.port << "\n";
        return 1;
    }
    logLine("corvanta-scores: listening on http://" + urlHost(http.listen) + ":" + std::to_string(port));

    std::atomic<bool> finished{false};
    std::atomic<bool> signalled{false};
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        if (finished) return;
        signalled = true;
        // stop() does nothing before the server runs: repeat it until serving ends.
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool served = server.run();
    finished = true;
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!served && !signalled) {
        std::cerr << "corvanta-scores: the server stopped unexpectedly\n";
        return 1;
    }
    return 0;
}
