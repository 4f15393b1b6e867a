// Whole-process figures: start-up time (process start to the first presented frame) and
// peak memory (the largest resident set), of programs side by side, the first against each
// of the others. Runs them in turn, `runs` times each, with the first-present probe
// preloaded, and prints the median of each and the ratios.
//
//   figures_process --probe libcorvanta_first_present.so [--runs N] [--warmup N]
//       NAME -- COMMAND... [--vs NAME -- COMMAND...]...
// (--warmup: runs of each first, not counted, to warm the file cache; default 1)
//
// A run whose program exits with an error or never presents a frame is reported and
// makes the exit code 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::vector<std::string> command;
    std::vector<double> startupMs;
    std::vector<long> peakKiB;
    int failures = 0;
};

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void runOnce(Program& p, const std::string& probe, const std::string& stampFile) {
    std::remove(stampFile.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0 || std::strncmp(*e, "CORVANTA_FIRST_PRESENT_FILE=", 28) == 0)
            continue;
        env.push_back(*e);
    }
    env.push_back("LD_PRELOAD=" + probe);
    env.push_back("CORVANTA_FIRST_PRESENT_FILE=" + stampFile);
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (auto& a : p.command) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const long long start = monotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", p.name.c_str(), argv[0]);
        ++p.failures;
        return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::ifstream stamp(stampFile);
    long long presented = 0;
    stamp >> presented;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || presented == 0) {
        std::fprintf(stderr, "%s: run failed (status %d, %s)\n", p.name.c_str(), status,
                     presented ? "presented a frame" : "no frame presented");
        ++p.failures;
        return;
    }
    p.startupMs.push_back((presented - start) / 1e6);
    p.peakKiB.push_back(usage.ru_maxrss);  // kibibytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
    std::string probe;
    int runs = 15;
    int warmup = 1;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--probe" && i + 1 < argc) {
            probe = argv[++i];
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--warmup" && i + 1 < argc) {
            warmup = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--vs") {
            continue;
        } else if (i + 1 < argc && std::string(argv[i + 1]) == "--") {
            Program p;
            p.name = a;
            for (i += 2; i < argc && std::string(argv[i]) != "--vs"; ++i) p.command.push_back(argv[i]);
            programs.push_back(p);
        } else {
            std::fprintf(stderr, "usage: figures_process --probe LIB [--runs N] NAME -- CMD... [--vs NAME -- CMD...]\n");
            return 2;
        }
    }
    if (probe.empty() || programs.empty()) {
        std::fprintf(stderr, "usage: figures_process --probe LIB [--runs N] NAME -- CMD... [--vs NAME -- CMD...]\n");
        return 2;
    }
    const std::string stampFile = "/tmp/corvanta-first-present-" + std::to_string(getpid());
    for (int w = 0; w < warmup; ++w)
        for (Program& p : programs) runOnce(p, probe, stampFile);  // warm the file cache, not counted
    for (Program& p : programs) {
        p.startupMs.clear();
        p.peakKiB.clear();
    }
    for (int r = 0; r < runs; ++r)
        for (Program& p : programs) runOnce(p, probe, stampFile);
    std::remove(stampFile.c_str());

    int failures = 0;
    for (Program& p : programs) {
        std::vector<double> kib(p.peakKiB.begin(), p.peakKiB.end());
        std::printf("%-10s start-up %8.1f ms (median of %zu, min %.1f)   peak memory %8.1f MiB\n", p.name.c_str(),
                    median(p.startupMs), p.startupMs.size(),
                    p.startupMs.empty() ? 0 : *std::min_element(p.startupMs.begin(), p.startupMs.end()),
                    median(kib) / 1024);
        failures += p.failures;
    }
    // The first program against each of the others.
    for (size_t i = 1; i < programs.size(); ++i) {
        if (programs[i].startupMs.empty()) continue;
        std::vector<double> a(programs[0].peakKiB.begin(), programs[0].peakKiB.end());
        std::vector<double> b(programs[i].peakKiB.begin(), programs[i].peakKiB.end());
        std::printf("ratio %s / %s: start-up %.2f, peak memory %.2f\n", programs[0].name.c_str(),
                    programs[i].name.c_str(), median(programs[0].startupMs) / median(programs[i].startupMs),
                    median(a) / median(b));
    }
    return failures ? 1 : 0;
}
