// The program killed with SIGKILL while clients submit: every submission it acknowledged
// is in its SQLite file when it is opened again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "Solutions.h"
#include "StoreKinds.h"
#include "store/SqliteStore.h"

extern char** environ;

namespace {

using nlohmann::json;

// corvanta-scores on a free port of 127.0.0.1; its first output line gives the port.
struct Program {
    pid_t pid = -1;
    int port = 0;

    explicit Program(const std::string& folder) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = CORVANTA_SCORES_PROGRAM;
        std::vector<std::string> args{program, "--port", "0", "--data", folder, "--limit-token", "100000",
                                      "--limit-address", "100000", "--limit-signup", "1000"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Reads the first line, for 10 s at most.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);  // later lines go nowhere: the program ignores SIGPIPE
        const std::string prefix = "corvanta-scores: listening on http://127.0.0.1:";
        const size_t end = line.find_first_not_of("0123456789", prefix.size());
        if (line.rfind(prefix, 0) == 0 && end != std::string::npos && end > prefix.size() && line[end] == '\n')
            port = std::stoi(line.substr(prefix.size(), end - prefix.size()));
    }

    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

TEST(KilledProgram, LosesNoAcknowledgedSubmission) {
    scorestest::TempFolder folder;
    Program program(folder.path());
    ASSERT_GT(program.port, 0) << "no listening line";

    constexpr int kClients = 6;
    std::mutex m;
    std::vector<std::pair<long long, std::string>> acknowledged;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", program.port);
            client.set_connection_timeout(2);
            client.set_read_timeout(5);
            client.set_socket_options([](socket_t sock) {
                int on = 1;
                setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            });
            auto r = client.Post("/v1/players", "{}", "application/json");
            if (!r || r->status != 201) return;
            const json player = json::parse(r->body);
            const httplib::Headers auth{{"Authorization", "Bearer " + player["token"].get<std::string>()}};
            // Until the kill, and 400 submissions at most.
            for (int i = 0; i < 400 && !killed; ++i) {
                const std::string key = "kill-" + std::to_string(c) + "-" + std::to_string(i);
                auto s = client.Post("/v1/boards/taeasy/results", auth,
                                     json{{"moves", scorestest::longerSolve(0, i % 4)}, {"key", key}}.dump(),
                                     "application/json");
                if (!s) break;
                if (s->status == 201) {
                    std::lock_guard lock(m);
                    acknowledged.emplace_back(player["player"]["id"].get<long long>(), key);
                }
            }
        });
    }
    // Kill once a good number of submissions are in.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(m);
            if (acknowledged.size() >= 300) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(program.pid, SIGKILL);
    killed = true;
    waitpid(program.pid, nullptr, 0);
    program.pid = -1;
    for (auto& t : clients) t.join();

    ASSERT_GE(acknowledged.size(), 50u) << "too few submissions before the kill to tell";
    auto store = corvanta::scores::openSqliteStore(folder.path());
    size_t missing = 0;
    for (const auto& [player, key] : acknowledged)
        if (!store->hasResult(player, key)) ++missing;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged";
}

}  // namespace
