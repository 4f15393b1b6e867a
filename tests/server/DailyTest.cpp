// The puzzle of a date on every store: its puzzle, its results while the date is open,
// its board with shared ranks, and what odd dates get.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ApiFixture.h"
#include "Metrics.h"
#include "Puzzles.h"
#include "Solutions.h"
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "core/MoveRecord.h"
#include "core/Solver.h"
#include "data/StageText.h"

namespace {

using namespace scorestest;
using corvanta::scores::ApiResponse;
using corvanta::scores::findHeader;

constexpr long long kHour = 3600;
constexpr long long kDay = 24 * kHour;

long long dayStart(const CalendarDate& date) { return dayNumber(date) * kDay; }
// The first and the last second results for `date` are taken: from its start at UTC+14
// to its end at UTC-12, plus an hour.
long long firstSecond(const CalendarDate& date) { return dayStart(date) - 14 * kHour; }
long long lastSecond(const CalendarDate& date) { return dayStart(date) + kDay + 12 * kHour + kHour - 1; }

constexpr CalendarDate kLastDay2026{2026, 12, 31};

// The service with a date's puzzle that tests can solve at once: every date gets the easy
// time-attack board (8 moves at best), and the puzzles made are counted.
class Daily : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        now_ = dayStart(kLastDay2026) + 12 * kHour;
        configure([this](corvanta::scores::ServiceConfig& c) {
            c.metrics = &metrics_;
            c.dailyPuzzles = [this](const CalendarDate& date) {
                ++made_;
                const corvanta::scores::Puzzle& p = corvanta::scores::puzzle(0);
                return DailyPuzzle{date, p.borders, p.pieces, p.optimum, 0};
            };
        });
    }

    ApiResponse submitDaily(const TestPlayer& player, const std::string& date, const std::string& moves,
                            const std::string& key = "") {
        return call("POST", "/v1/daily/" + date + "/results",
                    json{{"moves", moves}, {"key", key.empty() ? freshKey() : key}}.dump(), player.token);
    }
    double metric(const std::string& sample) {
        const std::string text = metrics_.render({}, 0, std::nullopt);
        const size_t at = text.find("\n" + sample + " ");
        return at == std::string::npos ? -1 : std::stod(text.substr(at + sample.size() + 2));
    }

    corvanta::scores::Metrics metrics_;
    int made_ = 0;
};

std::string solveIn(int moves) { return longerSolve(0, (moves - 8) / 2); }

TEST_P(Daily, ResultsAreTakenFromTheDatesFirstSecondToItsLastOnly) {
    const TestPlayer p = signIn();
    for (const CalendarDate date : {kLastDay2026, CalendarDate{2027, 1, 1}, CalendarDate{2028, 2, 29}}) {
        const std::string d = formatCalendarDate(date);
        SCOPED_TRACE(d);
        const int madeBefore = made_;

        now_ = firstSecond(date) - 1;
        ApiResponse r = submitDaily(p, d, solveIn(8));
        EXPECT_EQ(r.status, 422) << r.body;
        EXPECT_EQ(parse(r)["error"], "date_closed");
        EXPECT_EQ(made_, madeBefore) << "a closed date costs no puzzle";
        EXPECT_EQ(call("GET", "/v1/daily/" + d).status, 404) << "not out before it begins anywhere";
        EXPECT_EQ(call("GET", "/v1/daily/" + d + "/board").status, 404);

        now_ = firstSecond(date);
        r = submitDaily(p, d, solveIn(10));
        EXPECT_EQ(r.status, 201) << r.body;
        EXPECT_EQ(call("GET", "/v1/daily/" + d).status, 200);

        now_ = lastSecond(date);
        r = submitDaily(p, d, solveIn(8));
        EXPECT_EQ(r.status, 201) << r.body;
        EXPECT_EQ(parse(r)["best"], 8);

        now_ = lastSecond(date) + 1;
        r = submitDaily(p, d, solveIn(8));
        EXPECT_EQ(r.status, 422) << r.body;
        EXPECT_EQ(parse(r)["error"], "date_closed");
        // The board of a closed date stays readable.
        r = call("GET", "/v1/daily/" + d + "/board", "", p.token);
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(parse(r)["me"]["score"], 8);
        EXPECT_EQ(parse(r)["players"], 1);
        EXPECT_EQ(made_, madeBefore + 1) << "one puzzle made for the date, then taken from the cache";
    }
    EXPECT_EQ(metric("corvanta_daily_results_total{outcome=\"closed\"}"), 6);
    EXPECT_EQ(metric("corvanta_daily_results_total{outcome=\"verified\"}"), 6);
    EXPECT_EQ(metric("corvanta_daily_puzzles_made_total"), 3);
}

TEST_P(Daily, OddDatesAreRefusedAndCostNothing) {
    const TestPlayer p = signIn();
    struct Case {
        std::string date;
        int get;          // GET of the puzzle and of the board
        int post;         // a result
        const char* error;  // of the result
    };
    const std::vector<Case> cases = {
        {"2026-02-30", 404, 404, "not_found"},
        {"2026-02-29", 404, 404, "not_found"},  // not a leap year
        {"9999-99-99", 404, 404, "not_found"},
        {"2026-13-01", 404, 404, "not_found"},
        {"2026-00-10", 404, 404, "not_found"},
        {"2026-1-01", 404, 404, "not_found"},
        {"20261231", 404, 404, "not_found"},
        {"2026-12-31%00", 404, 404, "not_found"},
        {std::string("2026-12-31\0", 11), 404, 404, "not_found"},
        {std::string("2026-12\0-31", 11), 404, 404, "not_found"},
        {"2026-12-31 ", 404, 404, "not_found"},
        {"+026-12-31", 404, 404, "not_found"},
        {"\xEF\xBC\x92" "026-12-31", 404, 404, "not_found"},  // a full-width digit
        {"daily-2026-12-31", 404, 404, "not_found"},
        {"", 404, 404, "not_found"},
        {std::string(4000, '9'), 404, 404, "not_found"},
        // Real dates outside the range: no puzzle before the first date or before a date
        // begins; results refused as closed.
        {"2025-12-31", 404, 422, "date_closed"},
        {"1970-01-01", 404, 422, "date_closed"},
        {"2027-01-02", 404, 422, "date_closed"},
        {"9999-12-31", 404, 422, "date_closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("date \"" + c.date + "\"");
        ApiResponse r = call("GET", "/v1/daily/" + c.date);
        EXPECT_EQ(r.status, c.get) << r.body;
        EXPECT_EQ(call("GET", "/v1/daily/" + c.date + "/board?top=5").status, c.get);
        r = submitDaily(p, c.date, solveIn(8));
        EXPECT_EQ(r.status, c.post) << r.body;
        EXPECT_EQ(parse(r)["error"], c.error);
    }
    EXPECT_EQ(made_, 0) << "no puzzle made for any of them";
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31/extra").status, 404);
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31/results").status, 405);
    EXPECT_EQ(call("POST", "/v1/daily/2026-12-31/board").status, 405);
    EXPECT_EQ(call("PUT", "/v1/daily/2026-12-31").status, 405);

    // The dates open now, and the past ones from the first date on, are there.
    for (const char* date : {"2026-01-01", "2026-06-15", "2026-12-30", "2026-12-31", "2027-01-01"})
        EXPECT_EQ(call("GET", std::string("/v1/daily/") + date).status, 200) << date;
    EXPECT_EQ(submitDaily(p, "2027-01-01", solveIn(8)).status, 201) << "it is 2027-01-01 east of UTC+12";
}

TEST_P(Daily, ThePuzzleIsTheGamesOwnAndItsBestIsTheBoardsBestPossible) {
    configure([](corvanta::scores::ServiceConfig& c) { c.dailyPuzzles = nullptr; });
    const DailyPuzzle game = dailyPuzzle(kLastDay2026);
    ApiResponse r = call("GET", "/v1/daily/2026-12-31");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(parse(r), (json{{"date", "2026-12-31"},
                              {"board", stage_text::format(game.borders, game.pieces)},
                              {"best", game.best}}));

    const solver::Result shortest = solver::solve(game.borders, game.pieces);
    ASSERT_EQ(shortest.status, solver::Status::Optimal);
    const TestPlayer p = signIn("Ann");
    r = submitDaily(p, "2026-12-31", move_record::encode(shortest.moves));
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(parse(r)["score"], game.best);
    EXPECT_EQ(parse(r)["bestPossible"], game.best);
    EXPECT_EQ(parse(call("GET", "/v1/daily/2026-12-31/board"))["bestPossible"], game.best);
    // Fewer moves than the proven best cannot solve it.
    std::vector<move_record::Move> fewer = shortest.moves;
    fewer.pop_back();
    EXPECT_EQ(parse(submitDaily(p, "2026-12-31", move_record::encode(fewer)))["error"], "not_solved");
}

TEST_P(Daily, PlayersAtTheOptimumShareTheFirstRank) {
    const TestPlayer ann = signIn("Ann"), bob = signIn("Bob"), cid = signIn(), dee = signIn("Dee");
    const auto entry = [](long long rank, const TestPlayer& p, json name, int score, int tied) {
        return json{{"rank", rank}, {"id", p.id}, {"name", std::move(name)}, {"score", score}, {"tied", tied}};
    };
    ApiResponse r = submitDaily(dee, "2026-12-31", solveIn(12));
    EXPECT_EQ(parse(r), (json{{"board", "daily-2026-12-31"}, {"date", "2026-12-31"}, {"score", 12}, {"best", 12},
                              {"rank", 1}, {"tied", 0}, {"players", 1}, {"bestPossible", 8}, {"duplicate", false}}));
    int tied = 0;
    for (const TestPlayer* p : {&ann, &bob, &cid}) {
        ++now_;
        r = submitDaily(*p, "2026-12-31", solveIn(8));
        ASSERT_EQ(r.status, 201) << r.body;
        EXPECT_EQ(parse(r)["rank"], 1);
        EXPECT_EQ(parse(r)["tied"], tied++) << "the others already at the optimum";
    }
    EXPECT_EQ(parse(r)["players"], 4);

    r = call("GET", "/v1/daily/2026-12-31/board", "", dee.token);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(parse(r), (json{{"board", "daily-2026-12-31"},
                              {"date", "2026-12-31"},
                              {"players", 4},
                              {"bestPossible", 8},
                              {"top",
                               {entry(1, ann, "Ann", 8, 2), entry(1, bob, "Bob", 8, 2), entry(1, cid, nullptr, 8, 2),
                                entry(4, dee, "Dee", 12, 0)}},
                              {"me", entry(4, dee, "Dee", 12, 0)}}));
    r = call("GET", "/v1/daily/2026-12-31/board?top=1");
    EXPECT_EQ(parse(r)["top"], (json{entry(1, ann, "Ann", 8, 2)})) << "tied counts those beyond the top too";

    // Each date and each time-attack board is a board of its own.
    EXPECT_EQ(parse(call("GET", "/v1/daily/2026-12-30/board"))["players"], 0);
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy"))["players"], 0);
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31/board?top=0").status, 400);
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31/board?top=101").status, 400);
}

TEST_P(Daily, KeysWrongMovesAndLimitsAsOnTimeAttackBoards) {
    const TestPlayer p = signIn();
    ApiResponse first = submitDaily(p, "2026-12-31", solveIn(10), "daily-key-1");
    ASSERT_EQ(first.status, 201) << first.body;
    ++now_;
    ApiResponse again = submitDaily(p, "2026-12-31", solveIn(12), "daily-key-1");
    EXPECT_EQ(again.status, 200) << "a retry records nothing";
    json expected = parse(first);
    expected["duplicate"] = true;
    EXPECT_EQ(parse(again), expected);

    const auto errorOf = [this](const ApiResponse& r) { return std::to_string(r.status) + " " + parse(r)["error"].get<std::string>(); };
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-30", solveIn(8), "daily-key-1")), "409 key_reused") << "another date";
    EXPECT_EQ(errorOf(submit(p, "taeasy", solveIn(8), "daily-key-1")), "409 key_reused") << "a time-attack board";
    ASSERT_EQ(submit(p, "taeasy", solveIn(8), "ta-key-1").status, 201);
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-31", solveIn(8), "ta-key-1")), "409 key_reused");

    // Wrong moves: not a move list, a move the board refuses, legal moves that leave it
    // unsolved, too few moves.
    std::vector<move_record::Move> solve;
    std::string error;
    ASSERT_TRUE(move_record::decode(shortestSolve(0), solve, error));
    const std::string there = move_record::encode({solve[0]}), back = move_record::encode({move_record::undo(solve[0])});
    std::string detours;
    for (int i = 0; i < 5; ++i) detours += there + back;
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-31", "12x")), "400 bad_moves");
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-31", back + shortestSolve(0))), "400 bad_moves");
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-31", detours)), "422 not_solved");
    EXPECT_EQ(errorOf(submitDaily(p, "2026-12-31", there)), "422 not_solved");
    EXPECT_EQ(errorOf(call("POST", "/v1/daily/2026-12-31/results", "[]", p.token)), "400 bad_request");
    EXPECT_EQ(errorOf(call("POST", "/v1/daily/2026-12-31/results", json{{"moves", there}}.dump(), p.token)),
              "400 bad_request");
    EXPECT_EQ(errorOf(call("POST", "/v1/daily/2026-12-31/results", json{{"moves", there}, {"key", "x"}}.dump(), p.token)),
              "400 bad_key");
    EXPECT_EQ(errorOf(call("POST", "/v1/daily/2026-12-31/results", json{{"moves", there}, {"key", freshKey()}}.dump())),
              "401 unauthorized");
    EXPECT_EQ(parse(call("GET", "/v1/daily/2026-12-31/board", "", p.token))["me"]["score"], 10) << "nothing else counted";
    EXPECT_EQ(metric("corvanta_daily_results_total{outcome=\"refused\"}"), 4);

    // The per-token and per-address limits count these routes too.
    configure([](corvanta::scores::ServiceConfig& c) {
        c.limits.perToken = 2;
        c.limits.perAddress = 4;
    });
    now_ += 120;
    EXPECT_EQ(submitDaily(p, "2026-12-31", solveIn(8)).status, 201);
    EXPECT_EQ(submitDaily(p, "2026-12-31", solveIn(8)).status, 201);
    ApiResponse r = submitDaily(p, "2026-12-31", solveIn(8));
    EXPECT_EQ(errorOf(r), "429 rate_limited");
    EXPECT_TRUE(findHeader(r.headers, "Retry-After"));
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31").status, 200);
    EXPECT_EQ(errorOf(call("GET", "/v1/daily/2026-12-31")), "429 rate_limited") << "the address's fifth request";
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31", "", "", {}, "192.0.2.7").status, 200);
}

TEST_P(Daily, ManyOldDatesAtOnceKeepOneWorkerBusyAtMost) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> making{0};
    configure([&](corvanta::scores::ServiceConfig& c) {
        c.dailyPuzzles = [&](const CalendarDate& date) {
            ++making;
            if (date.month == 3) released.wait();
            const corvanta::scores::Puzzle& p = corvanta::scores::puzzle(0);
            return DailyPuzzle{date, p.borders, p.pieces, p.optimum, 0};
        };
    });
    std::thread slow([&] { EXPECT_EQ(call("GET", "/v1/daily/2026-03-01").status, 200); });
    while (making.load() == 0) std::this_thread::yield();
    ApiResponse r = call("GET", "/v1/daily/2026-03-02/board");
    EXPECT_EQ(r.status, 503) << r.body;
    EXPECT_EQ(findHeader(r.headers, "Retry-After"), "1");
    EXPECT_EQ(parse(r)["cause"], "the service is busy making a puzzle");
    EXPECT_EQ(call("GET", "/v1/daily/2026-03-01").status, 503) << "not waited for either";
    EXPECT_EQ(call("GET", "/v1/daily/2026-12-31").status, 200) << "a date taking results is made meanwhile";
    const TestPlayer p = signIn();
    EXPECT_EQ(submitDaily(p, "2027-01-01", solveIn(8)).status, 201);
    release.set_value();
    slow.join();
    EXPECT_EQ(call("GET", "/v1/daily/2026-03-02/board").status, 200);
    EXPECT_EQ(making.load(), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, Daily, ::testing::ValuesIn(storeKinds()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
