// The game against the real score service: the time-attack select, the play scene and
// the leaderboard under the Director with fixed steps and injected touches, the network
// kit on a real libcurl transport, and corvanta-scores started and stopped by the test on
// 127.0.0.1 with a temporary data folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "core/GameLogicManager.h"
#include "core/MoveRecord.h"
#include "core/Solver.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "network_kit/ScriptedTextInput.h"
#include "platform/curl/CurlTransport.h"
#include "platform/local_kit/KitStorage.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/network_kit/NetworkServicesKit.h"
#include "scenes/SceneTestSupport.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"
#include "support/ScoreServiceProcess.h"
#include "ui/GenericMessageBoxSmall.h"

namespace {

using corvanta::network_kit::LeaderboardState;
using corvanta::network_kit::NetworkServicesKit;
using corvanta::network_kit::OutboxItem;
using engine::Vec2;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kEasy = 0;

// A fresh folder below the system's temporary one, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-e2e-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// The texts of the overlay on screen, row by row from the top, each row left to right.
std::vector<std::vector<std::string>> overlayRows(engine::Node* overlay) {
    std::map<int, std::map<float, std::string>, std::greater<>> rows;  // by height on screen, then by x
    std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node); label && !label->getString().empty()) {
            const Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
            rows[static_cast<int>(std::lround(at.y))][at.x] = label->getString();
        }
        for (engine::Node* child : node->getChildren()) visit(child);
    };
    if (overlay) visit(overlay);
    std::vector<std::vector<std::string>> out;
    for (const auto& [y, row] : rows) {
        std::vector<std::string> texts;
        for (const auto& [x, text] : row) texts.push_back(text);
        out.push_back(texts);
    }
    return out;
}

class WorldScores : public scenetest::SceneTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        ASSERT_TRUE(service.start()) << service.error();
        makeKit(service.url());
    }

    void TearDown() override {
        installKit(&env.kit);
        kit.reset();
    }

    // The network kit as the desktop program makes it: on the local kit (its own SQLite
    // file here) and a libcurl transport. Its clock is the wall clock plus the time the
    // test skips, so that a retry's wait can pass at once.
    void makeKit(const std::string& url) {
        auto local = std::make_unique<corvanta::local_kit::LocalServicesKit>((folder.path / "kit.sqlite").string(),
                                                                            corvanta::local_kit::LocalKitTexts{});
        kit = std::make_unique<NetworkServicesKit>(
            std::move(local), std::make_unique<corvanta::curl::CurlTransport>(url), corvanta::local_kit::LocalKitTexts{},
            [this] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + skipped; });
        installKit(kit.get());
    }

    void installKit(engine::ServicesKit* k) {
        engine::PlatformServices services;
        services.renderer = &env.renderer;
        services.text = &env.text;
        services.audio = &env.audio;
        services.store = &env.store;
        services.files = &env.files;
        services.images = &env.images;
        services.app = &env.app;
        services.kit = k;
        services.textInput = &textInput;
        engine::Platform::install(services);
    }

    // Frames of 1/60 s, with a little wall time between them for the transport's thread,
    // until `done` holds or 10 s of wall time have passed. A retry's wait is skipped.
    template <typename Predicate>
    bool runUntil(Predicate done) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            skipped += kit->retryIn();
            env.frame();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // The same for `wall` of wall time, whatever happens.
    void runFor(std::chrono::milliseconds wall) {
        auto end = std::chrono::steady_clock::now() + wall;
        runUntil([&] { return std::chrono::steady_clock::now() > end; });
    }

    // Opens the time-attack select and presses the easy puzzle; its play scene once the
    // board has come in.
    Game* openEasyPuzzle() {
        data()->mode = GameMode::TimeAttack;
        data()->sceneEntry = SceneEntry::TitleToSelect;
        env.runScene(TimeAttackSelect::createScene());
        env.step(1.0f);
        TimeAttackSelect* select = current<TimeAttackSelect>();
        if (select == nullptr) return nullptr;
        tap(select->btnDifficulty[kEasy]);
        env.step(1.6f);  // the select leaves, the play scene cross-fades in, the board enters
        return current<Game>();
    }

    // Swipes along the moves (from the centre of each cell one cell's way), letting each
    // piece travel before the next swipe.
    void play(Game* game, const std::vector<solver::Move>& moves) {
        const Vec2 way[4] = {Vec2(-60, 0), Vec2(60, 0), Vec2(0, 60), Vec2(0, -60)};
        for (const solver::Move& m : moves) {
            const Vec2 from = game->boardLayer->convertToWorldSpace(Game::cellCenter(m.row, m.col));
            env.press(from);
            env.release(from + way[m.direction]);
            env.step(0.15f);
        }
    }

    // Presses OK on the end-of-puzzle notice, which leads back to the time-attack select.
    void closeNotice(Game* game) {
        env.step(0.5f);
        for (engine::Node* child : game->getChildren()) {
            if (auto* box = dynamic_cast<GenericMessageBoxSmall*>(child); box && !box->killed) tap(box->btnYes);
        }
        env.step(1.5f);
    }

    // A shortest solution of the board, and one two moves longer (its first piece goes
    // there and back first).
    static std::vector<solver::Move> shortest(Game* game) {
        solver::Result r = solver::solve(game->gameLogic->borders, game->gameLogic->pieces);
        EXPECT_EQ(r.status, solver::Status::Optimal);
        return r.moves;
    }
    static std::vector<solver::Move> twoLonger(const std::vector<solver::Move>& best) {
        const solver::Move first = best.front();
        std::vector<solver::Move> moves = {first, move_record::undo(first)};
        moves.insert(moves.end(), best.begin(), best.end());
        return moves;
    }
    static std::string record(const std::vector<solver::Move>& moves) {
        return move_record::encode(moves);
    }

    // GET /v1/boards/taeasy from the service, as anyone may ask it.
    json worldBoard() {
        httplib::Client client("127.0.0.1", service.port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        auto answer = client.Get("/v1/boards/taeasy");
        if (!answer || answer->status != 200) return json();
        return json::parse(answer->body, nullptr, false);
    }

    // One number from the service's SQLite file (read with the service stopped), -1 when
    // it cannot be read.
    long long fromServiceFile(const char* query) {
        sqlite3* db = nullptr;
        long long value = -1;
        const std::string file = (folder.path / "service" / "scores.sqlite").string();
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                value = sqlite3_column_int64(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }

    bool resultWaits(const std::string& moves) const {
        const auto& items = kit->outbox().items();
        return std::any_of(items.begin(), items.end(), [&](const OutboxItem& item) {
            return item.kind == OutboxItem::Kind::Result && item.board == "taeasy" && item.moves == moves;
        });
    }

    // How often the service's log of this run names the results of the easy board.
    int resultPosts() const {
        const std::string log = service.log();
        int n = 0;
        for (size_t at = log.find(kResultsPost); at != std::string::npos; at = log.find(kResultsPost, at + 1)) ++n;
        return n;
    }
    static constexpr const char* kResultsPost = "POST /v1/boards/taeasy/results";

    // GET /v1/players/me with the kit's token: the player as the service has them.
    json me() {
        httplib::Client client("127.0.0.1", service.port());
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const std::string token = kit->local().storage().loadText(NetworkServicesKit::kTokenKey).value_or("");
        auto answer = client.Get("/v1/players/me", {{"Authorization", "Bearer " + token}});
        if (!answer || answer->status != 200) return json();
        return json::parse(answer->body, nullptr, false);
    }

    bool overlayShows(const std::string& text) {
        for (const auto& row : overlayRows(kit->local().openOverlay())) {
            if (std::find(row.begin(), row.end(), text) != row.end()) return true;
        }
        return false;
    }

    TempDir folder;
    scorestest::ScoreServiceProcess service{CORVANTA_SCORES_PROGRAM,
                                            {"--data", (folder.path / "service").string()},
                                            folder.path / "service" / "service.log"};
    netkittest::ScriptedTextInput textInput;  // the front end's typing; outlives the kit
    std::unique_ptr<NetworkServicesKit> kit;
    double skipped = 0;  // seconds the kit's clock is ahead of the wall clock
};

TEST_F(WorldScores, ASolveReachesTheWorldBoardAndOneMadeWhileTheServiceIsDownArrivesOnce) {
    // A start signs in on the device only: the service hears nothing, no player is made.
    SDKBoxBridge::signIn();
    runFor(300ms);
    EXPECT_FALSE(kit->hasPlayer());
    EXPECT_EQ(service.log().find("/v1/"), std::string::npos) << service.log();

    // A solve two moves longer than the shortest, played by touches.
    Game* game = openEasyPuzzle();
    ASSERT_NE(game, nullptr);
    const std::vector<solver::Move> best = shortest(game);
    const std::vector<solver::Move> longer = twoLonger(best);
    play(game, longer);
    EXPECT_EQ(game->moves, static_cast<float>(longer.size()));
    closeNotice(game);
    ASSERT_NE(current<TimeAttackSelect>(), nullptr);
    ASSERT_TRUE(runUntil([&] { return kit->outbox().empty(); })) << service.log();
    json board = worldBoard();
    ASSERT_TRUE(board.is_object()) << service.log();
    EXPECT_EQ(board.value("players", 0), 1);
    ASSERT_EQ(board["top"].size(), 1u);
    EXPECT_EQ(board["top"][0].value("score", 0), static_cast<int>(longer.size()));
    // The service logs a request once it has answered it: the line may follow the answer.
    ASSERT_TRUE(runUntil([&] { return resultPosts() >= 1; })) << service.log();
    EXPECT_EQ(resultPosts(), 1) << service.log();

    // The leaderboard from the select's rank button: the world's list with the player first.
    tap(current<TimeAttackSelect>()->btnRank[kEasy]);
    ASSERT_TRUE(runUntil([&] { return kit->leaderboardState() == LeaderboardState::World; }));
    env.step(0.5f);
    auto rows = overlayRows(kit->local().openOverlay());
    const std::vector<std::string> mine = {"1st", "You", std::to_string(longer.size()) + " moves"};
    auto world = std::find(rows.begin(), rows.end(), std::vector<std::string>{"World"});
    ASSERT_NE(world, rows.end()) << ::testing::PrintToString(rows);
    EXPECT_EQ(world + 1 < rows.end() ? world[1] : std::vector<std::string>{}, mine) << ::testing::PrintToString(rows);
    kit->local().closeOverlay();

    // The service stops; the shortest solve, a new best, waits in the kit's storage.
    ASSERT_EQ(service.stop(), 0) << service.log();
    const int port = service.port();
    game = openEasyPuzzle();
    ASSERT_NE(game, nullptr);
    play(game, best);
    closeNotice(game);
    const std::string shortestRecord = record(best);
    ASSERT_TRUE(resultWaits(shortestRecord));
    runFor(500ms);  // attempts, each refused, their waits skipped
    EXPECT_TRUE(resultWaits(shortestRecord));
    auto kept = kit->local().storage().loadText(corvanta::network_kit::Outbox::kStorageKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_NE(kept->find(shortestRecord), std::string::npos) << *kept;

    // Meanwhile the leaderboard says it is offline and lists this device's scores.
    tap(current<TimeAttackSelect>()->btnRank[kEasy]);
    ASSERT_TRUE(runUntil([&] { return kit->leaderboardState() == LeaderboardState::Offline; }));
    env.step(0.5f);
    rows = overlayRows(kit->local().openOverlay());
    EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<std::string>{"Offline: scores on this device"}), rows.end())
        << ::testing::PrintToString(rows);
    EXPECT_EQ(std::find(rows.begin(), rows.end(), std::vector<std::string>{"World"}), rows.end());
    kit->local().closeOverlay();

    // The service comes back on the same folder and port: the result arrives, once.
    ASSERT_TRUE(service.start(port)) << service.error();
    ASSERT_TRUE(runUntil([&] { return kit->outbox().empty(); })) << service.log();
    runFor(500ms);  // time for a second sending, were there one
    board = worldBoard();
    ASSERT_TRUE(board.is_object()) << service.log();
    EXPECT_EQ(board.value("players", 0), 1);
    ASSERT_EQ(board["top"].size(), 1u);
    EXPECT_EQ(board["top"][0].value("score", 0), static_cast<int>(best.size()));
    // The service logs a request once it has answered it: the line may follow the answer.
    ASSERT_TRUE(runUntil([&] { return resultPosts() >= 1; })) << service.log();
    EXPECT_EQ(resultPosts(), 1) << service.log();
    ASSERT_EQ(service.stop(), 0) << service.log();
    EXPECT_EQ(fromServiceFile("SELECT COUNT(*) FROM players"), 1);
    EXPECT_EQ(fromServiceFile("SELECT COUNT(*) FROM results"), 2);
}

TEST_F(WorldScores, ANameSetOnTheLeaderboardIsTheServicesAndOneItRefusesSaysTheRule) {
    SDKBoxBridge::signIn();
    kit->showLeaderboard("taeasy");  // the first world board signs in
    ASSERT_TRUE(runUntil([&] { return kit->hasPlayer() && kit->player(); })) << service.log();
    env.runScene(engine::Scene::create());
    kit->showLeaderboard("taeasy");
    ASSERT_TRUE(runUntil([&] { return kit->leaderboardState() == LeaderboardState::World; })) << service.log();
    const corvanta::local_kit::OverlayGeometry g =
        corvanta::local_kit::overlayGeometry(env.visibleSize(), env.director()->getVisibleOrigin());
    const auto mid = [](const engine::Rect& r) { return Vec2(r.getMidX(), r.getMidY()); };
    const corvanta::local_kit::LocalKitTexts texts;

    // Not a letter: the service refuses it, the screen says the rule, nothing changes.
    env.tap(mid(g.actionButton));
    ASSERT_TRUE(textInput.editing());
    textInput.type("Ann!");
    textInput.finish(true);
    ASSERT_TRUE(runUntil([&] { return overlayShows(texts.nameRefused); })) << service.log();
    EXPECT_EQ(kit->player()->name, std::nullopt);
    EXPECT_TRUE(me()["name"].is_null());

    // A Chinese name, typed again in the same field: the service keeps it as it was typed.
    env.tap(mid(g.editField));
    ASSERT_TRUE(textInput.editing());
    textInput.type("小明");
    env.tap(mid(g.okButton));
    ASSERT_TRUE(runUntil([&] { return kit->player()->name == std::optional<std::string>("小明"); })) << service.log();
    EXPECT_EQ(me().value("name", ""), "小明");
    EXPECT_TRUE(overlayShows("小明"));
    runFor(300ms);  // the world board asked again comes in (the screen is drawn anew)

    // Emptied: no name any more.
    env.tap(mid(g.actionButton));
    textInput.type("");
    textInput.finish(true);
    ASSERT_TRUE(runUntil([&] { return !kit->player()->name; })) << service.log();
    EXPECT_TRUE(me()["name"].is_null());
    EXPECT_TRUE(overlayShows("Player " + std::to_string(kit->player()->id)));
}

// A site on a static host without the service: every path of the service is the host's
// own 404 page. A start asks nothing; the first result asks once, the kit says in one
// quiet log line that there is no service, sends nothing more in that run and keeps the
// result; the world board is the device's, offline.
TEST_F(WorldScores, AHostWithoutTheServiceIsAskedOnceAndSaidSoQuietly) {
    httplib::Server host;
    std::atomic<int> asked{0};
    host.set_error_handler([&](const httplib::Request&, httplib::Response& response) {
        ++asked;
        response.set_content("<html><body>404 Not Found</body></html>", "text/html");
    });
    host.set_keep_alive_max_count(1);  // each answer closes its connection: the host stops at once
    const int port = host.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { host.listen_after_bind(); });
    struct StopHost {
        httplib::Server& host;
        std::thread& serving;
        ~StopHost() {
            host.stop();
            serving.join();
        }
    } stop{host, serving};
    for (int i = 0; i < 1000 && !host.is_running(); ++i) std::this_thread::sleep_for(1ms);

    kit.reset();
    makeKit("http://127.0.0.1:" + std::to_string(port) + "/scores");
    const size_t logsBefore = env.app.logs.size();
    SDKBoxBridge::signIn();
    runFor(300ms);
    EXPECT_EQ(asked.load(), 0) << "a start with nothing to send asks nothing";

    kit->submitScoreWithRecord("taeasy", 9, "113012021");
    ASSERT_TRUE(runUntil([&] { return kit->serviceMissing(); }));
    runFor(300ms);
    EXPECT_EQ(asked.load(), 1);
    env.runScene(engine::Scene::create());
    kit->showLeaderboard("taeasy");
    runFor(200ms);
    EXPECT_EQ(asked.load(), 1) << "nothing more is asked in this run";
    EXPECT_EQ(kit->leaderboardState(), LeaderboardState::Offline);
    EXPECT_TRUE(overlayShows("9 moves"));
    EXPECT_FALSE(kit->outbox().empty()) << "the result waits for a run with a service";
    const auto said = std::count_if(env.app.logs.begin() + static_cast<long>(logsBefore), env.app.logs.end(),
                                    [](const std::string& line) { return line.find("network kit") != std::string::npos; });
    EXPECT_EQ(said, 1) << "one line, and no retries logged";
    kit->local().closeOverlay();
}

// Today's puzzle solved at its best and sent through the kit: the service replays it on
// the puzzle it makes itself, and its answer (rank, players, ties, best possible) reaches
// the listener; the date's board lists it.
TEST_F(WorldScores, TodaysSolveIsRankedOnTheDatesWorldBoard) {
    struct Ranks : engine::PlayServicesListener {
        void onBoardRank(const std::string& board, int rank, int players, int tied, int best) override {
            heard.push_back(board + " " + std::to_string(rank) + "/" + std::to_string(players) + " tied " +
                            std::to_string(tied) + " best " + std::to_string(best));
        }
        std::vector<std::string> heard;
    } ranks;
    kit->setListener(&ranks);
    const CalendarDate today = utcCalendarDate(std::time(nullptr));
    const DailyPuzzle puzzle = dailyPuzzle(today);
    const solver::Result shortest = solver::solve(puzzle.borders, puzzle.pieces);
    ASSERT_EQ(shortest.status, solver::Status::Optimal);
    const std::string board = dailyBoardName(today);
    kit->submitScoreWithRecord(board, puzzle.best, move_record::encode(shortest.moves));
    const std::string expected = board + " 1/1 tied 0 best " + std::to_string(puzzle.best);
    ASSERT_TRUE(runUntil([&] { return std::count(ranks.heard.begin(), ranks.heard.end(), expected) > 0; }))
        << ::testing::PrintToString(ranks.heard) << service.log();
    kit->setListener(nullptr);

    httplib::Client client("127.0.0.1", service.port());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto answer = client.Get("/v1/daily/" + formatCalendarDate(today) + "/board");
    ASSERT_TRUE(answer);
    const json list = json::parse(answer->body, nullptr, false);
    EXPECT_EQ(list.value("players", 0), 1) << answer->body;
    EXPECT_EQ(list.value("bestPossible", 0), puzzle.best);
}

}  // namespace
