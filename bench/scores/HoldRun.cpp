// The hold run: many idle keep-alive connections and many slow clients at once against an
// HTTP server on 127.0.0.1 (the score service, or nginx as the anchor), while a new client
// asks GET /v1/health again and again and its answer time is measured. Also the server's
// memory per idle connection (resident memory of its processes, from /proc).
//   scores_hold_run --port P --pid PID [--pid PID ...] [--idle 10000] [--slow 1000] [--seconds 20]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kHealth = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
const std::string kSlowStart = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

long long residentKiB(const std::vector<int>& pids) {
    long long total = 0;
    for (int pid : pids) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) total += std::stoll(line.substr(6));
    }
    return total;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends a health request and reads its whole answer; false on any failure.
bool askHealth(int fd) {
    if (::send(fd, kHealth.data(), kHealth.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kHealth.size())) return false;
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        answer.append(buffer, static_cast<size_t>(n));
        const size_t end = answer.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        size_t length = 0;
        if (const size_t cl = answer.find("Content-Length: "); cl != std::string::npos && cl < end)
            length = std::stoul(answer.substr(cl + 16));
        if (answer.size() >= end + 4 + length) return answer.rfind("HTTP/1.1 200", 0) == 0;
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Idle and slow clients against a server on 127.0.0.1 while a new client's health answer is timed."};
    int port = 0, idleCount = 10000, slowCount = 1000;
    double seconds = 20;
    std::vector<int> pids;
    cli.add_option("--port", port, "The server's port on 127.0.0.1")->required();
    cli.add_option("--pid", pids, "The server's processes (their resident memory is summed)")->required();
    cli.add_option("--idle", idleCount, "Idle keep-alive connections")->capture_default_str();
    cli.add_option("--slow", slowCount, "Slow clients trickling a header, a byte a second")->capture_default_str();
    cli.add_option("--seconds", seconds, "How long the probe runs once all are open")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);
    raiseDescriptorLimit();
    signal(SIGPIPE, SIG_IGN);

    const long long rssBefore = residentKiB(pids);
    // The idle connections: each asks once (so that it is a kept-alive connection), then
    // stays open, silent. Eight threads open them.
    std::vector<int> idle(static_cast<size_t>(idleCount), -1);
    std::atomic<int> idleFailed{0};
    {
        std::vector<std::thread> openers;
        for (int t = 0; t < 8; ++t) {
            openers.emplace_back([&, t] {
                for (int i = t; i < idleCount; i += 8) {
                    const int fd = connectTo(port);
                    if (fd >= 0 && askHealth(fd)) {
                        idle[static_cast<size_t>(i)] = fd;
                    } else {
                        if (fd >= 0) ::close(fd);
                        ++idleFailed;
                    }
                }
            });
        }
        for (auto& t : openers) t.join();
    }
    std::this_thread::sleep_for(1s);
    const long long rssIdle = residentKiB(pids);

    // The slow clients: a request line and the start of a header, then one byte a second.
    // One the server closes is counted and opened again, so that there are always as many.
    std::atomic<bool> done{false};
    std::atomic<long long> slowCut{0}, slowOpen{0};
    std::thread trickler([&] {
        std::vector<int> slow(static_cast<size_t>(slowCount), -1);
        const auto open = [&](int& fd) {
            fd = connectTo(port);
            if (fd >= 0 && ::send(fd, kSlowStart.data(), kSlowStart.size(), MSG_NOSIGNAL) < 0) {
                ::close(fd);
                fd = -1;
            }
        };
        for (int& fd : slow) open(fd);
        while (!done) {
            const auto next = Clock::now() + 1s;
            long long openNow = 0;
            for (int& fd : slow) {
                if (fd >= 0 && ::send(fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                    ++openNow;
                    continue;
                }
                if (fd >= 0) {
                    ::close(fd);
                    ++slowCut;
                }
                open(fd);
            }
            slowOpen = openNow;
            std::this_thread::sleep_until(next);
        }
        for (int fd : slow)
            if (fd >= 0) ::close(fd);
    });
    std::this_thread::sleep_for(3s);  // all slow clients open and trickling

    // The probe: a new connection, one health request, its whole answer; 20 a second.
    std::vector<double> probeMs;
    int probeFailed = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const auto next = Clock::now() + 50ms;
        const auto start = Clock::now();
        const int fd = connectTo(port);
        const bool ok = fd >= 0 && askHealth(fd);
        if (ok)
            probeMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        else
            ++probeFailed;
        if (fd >= 0) ::close(fd);
        std::this_thread::sleep_until(next);
    }
    const long long rssHeld = residentKiB(pids);
    const long long slowOpenAtEnd = slowOpen;
    done = true;
    trickler.join();

    // Which idle connections the server kept.
    int idleOpen = 0;
    for (int fd : idle) {
        if (fd < 0) continue;
        pollfd p{fd, POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) == 0) ++idleOpen;
        ::close(fd);
    }

    const int opened = idleCount - idleFailed;
    std::printf("idle keep-alive connections: %d opened (%d failed), %d still open at the end\n", opened,
                idleFailed.load(), idleOpen);
    std::printf("slow clients: %d, %lld open at the end, %lld cut by the server and opened again\n", slowCount,
                slowOpenAtEnd, slowCut.load());
    std::printf("health probe: %zu answered, %d failed, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", probeMs.size(),
                probeFailed, percentile(probeMs, 0.5), percentile(probeMs, 0.99),
                probeMs.empty() ? 0.0 : *std::max_element(probeMs.begin(), probeMs.end()));
    std::printf("memory: %.1f MiB before, %.1f MiB with the idle connections (%.2f KiB each), %.1f MiB held\n",
                rssBefore / 1024.0, rssIdle / 1024.0, opened > 0 ? double(rssIdle - rssBefore) / opened : 0.0,
                rssHeld / 1024.0);
    return 0;
}
