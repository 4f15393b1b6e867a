// The program killed with SIGKILL while clients submit: every submission it acknowledged
// is in its SQLite file when it is opened again.
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "Solutions.h"
#include "StoreKinds.h"
#include "store/SqliteStore.h"
#include "support/ScoreServiceProcess.h"

namespace {

using nlohmann::json;

TEST(KilledProgram, LosesNoAcknowledgedSubmission) {
    scorestest::TempFolder folder;
    scorestest::ScoreServiceProcess program(CORVANTA_SCORES_PROGRAM,
                                            {"--data", folder.path(), "--limit-token", "100000", "--limit-address",
                                             "100000", "--limit-signup", "1000", "--keep-results", "100000"},
                                            std::filesystem::path(folder.path()) / "service.log");
    ASSERT_TRUE(program.start()) << program.error();

    constexpr int kClients = 6;
    std::mutex m;
    std::vector<std::pair<long long, std::string>> acknowledged;
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", program.port());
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
    program.kill9();
    killed = true;
    for (auto& t : clients) t.join();

    ASSERT_GE(acknowledged.size(), 50u) << "too few submissions before the kill to tell";
    auto store = corvanta::scores::openSqliteStore(folder.path());
    size_t missing = 0;
    for (const auto& [player, key] : acknowledged)
        if (!store->hasResult(player, key)) ++missing;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged";
}

}  // namespace
