// corvanta-scores: the score service. Parses the command line, opens the store, serves
// HTTP until SIGTERM or SIGINT, then drains.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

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

#include "AdminCommand.h"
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

// Every open connection is a descriptor: take the hard limit, not the default soft 1024.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string urlHost(const std::string& address) {
    return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "admin") return adminMain(argc - 1, argv + 1, defaultDataDir());
    // SIGTERM and SIGINT are taken by one thread (sigwait): blocked here, before any
    // other thread starts, so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The log is standard output: there is no file to reopen, and a hang-up of the
    // terminal that started the service does not stop it.
    signal(SIGHUP, SIG_IGN);
    // A write over a file-size limit fails (the store answers 503) instead of killing.
    signal(SIGXFSZ, SIG_IGN);
    raiseDescriptorLimit();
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
    int drainSeconds = 10;
    double headerSeconds = 10, bodySeconds = 20, idleSeconds = 60;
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
                   "Results kept per player with their moves (beside the result of each best); 0 keeps every one")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    cli.add_option("--threads", http.threads, "Worker threads for the requests' store calls")
        ->check(CLI::Range(1, 4096))
        ->capture_default_str();
    cli.add_option("--io-threads", http.ioThreads, "Threads that read and write the connections")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    cli.add_option("--header-timeout", headerSeconds, "Seconds from a request's first byte to its last header")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    cli.add_option("--body-timeout", bodySeconds, "Seconds from a request's headers to the end of its body")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    cli.add_option("--idle-timeout", idleSeconds, "Seconds a kept-alive connection may wait for its next request")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str();
    cli.add_option("--drain-seconds", drainSeconds, "Seconds a stop waits for the requests in flight")
        ->check(CLI::Range(0, 3600))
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
    const auto toMs = [](double seconds) { return std::chrono::milliseconds(static_cast<long long>(seconds * 1000)); };
    http.headerTimeout = toMs(headerSeconds);
    http.bodyTimeout = toMs(bodySeconds);
    http.idleTimeout = toMs(idleSeconds);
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
    Metrics metrics;
    config.metrics = &metrics;
    http.metrics = &metrics;
    http.databaseUse = [&store] { return store->connectionUse(); };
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
        service.beginDrain();
        server.drain(std::chrono::seconds(drainSeconds));
    });
    const bool served = server.run();
    finished = true;
    if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!served && !signalled) {
        std::cerr << "corvanta-scores: the server stopped unexpectedly\n";
        return 1;
    }
    if (server.drainCutShort()) {
        // A handler still waits on the store after the drain time: its request gets no
        // answer and records nothing (each store call is one transaction). Waiting for it
        // would break the promise of the drain time.
        logLine("corvanta-scores: stopped with requests still waiting on the store");
        std::_Exit(0);
    }
    return 0;
}
