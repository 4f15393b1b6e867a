#pragma once
// A score service over one store with a clock the test sets, and short ways to call it.
// Every answer is checked on the way: JSON (an object with "error" for failures) and a
// status the API documents.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ScoreService.h"
#include "StoreKinds.h"

namespace scorestest {

using nlohmann::json;

// A time at the start of a rate-limit window, plus 15 s.
inline constexpr long long kStartTime = 1'766'500'020 + 15;

struct TestPlayer {
    long long id = 0;
    std::string token;
};

class ApiFixture : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the service with changed settings (the store stays).
    void configure(const std::function<void(corvanta::scores::ServiceConfig&)>& change);
    // Closes the store and opens it again on the same folder or database.
    void reopen();

    corvanta::scores::ApiResponse call(const std::string& method, const std::string& target,
                                       const std::string& body = "", const std::string& token = "",
                                       const corvanta::scores::HeaderList& headers = {},
                                       const std::string& peer = "127.0.0.1");
    static json parse(const corvanta::scores::ApiResponse& response);

    TestPlayer signIn(const std::optional<std::string>& name = std::nullopt);
    corvanta::scores::ApiResponse submit(const TestPlayer& player, const std::string& board, const std::string& moves,
                                         const std::string& key = "");
    std::string freshKey();

    TempFolder folder_;
    std::unique_ptr<corvanta::scores::ScoreStore> store_;
    std::unique_ptr<corvanta::scores::ScoreService> service_;
    corvanta::scores::ServiceConfig config_;
    long long now_ = kStartTime;
    std::vector<std::string> events_;  // the service's event log
    int keys_ = 0;
};

// Checks what every answer must be; returns the body as JSON (null for 204).
json checkAnswer(const corvanta::scores::ApiResponse& response);

}  // namespace scorestest
