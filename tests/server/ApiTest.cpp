// The score service's API on every store: players, verified results and boards, stars and
// achievements, idempotency, limits, CORS, logs and restarts.
#include <gtest/gtest.h>

#include <functional>

#include "ApiFixture.h"
#include "Solutions.h"
#include "Tokens.h"

namespace {

using namespace scorestest;
using corvanta::scores::ApiResponse;
using corvanta::scores::findHeader;

// Runs each test against one kind of store, passed in as the gtest parameter. A test sends
// requests through call() or helpers such as submit() and signIn(), checks the status and JSON,
// then usually reads the state back with separate GET requests, so that a refused write is shown
// to have left nothing behind. Time is now_, which the tests move forward by hand; configure()
// changes settings while players already signed in keep their tokens, and reopen() stands for a
// restart.
class Api : public ApiFixture {};

// taeasy's shortest solve has 8 moves; each pair of detours adds 2.
std::string solveIn(int moves) { return longerSolve(0, (moves - 8) / 2); }

// Signs in without a name and with one, and reads both players back with the tokens returned,
// which shows that a token alone identifies its player.
TEST_P(Api, SignInCreatesAnAnonymousPlayer) {
    const ApiResponse r = call("POST", "/v1/players", "{}");
    ASSERT_EQ(r.status, 201);
    const json j = parse(r);
    EXPECT_TRUE(j["player"]["name"].is_null());
    const std::string token = j["token"];
    EXPECT_TRUE(corvanta::scores::wellFormedToken(token)) << token;

    // The whole object is compared, so a field added to the answer fails here too. The parentheses
    // around json{...} are needed because the preprocessor would otherwise split the macro
    // argument at the commas inside the braces.
    const json me = parse(call("GET", "/v1/players/me", "", token));
    EXPECT_EQ(me, (json{{"id", j["player"]["id"]}, {"name", nullptr}, {"stars", 0}}));

    // A second sign-in must give a new id and a new token, never the first player's.
    const TestPlayer named = signIn("Ann");
    EXPECT_NE(named.id, j["player"]["id"].get<long long>());
    EXPECT_NE(named.token, token);
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", named.token))["name"], "Ann");
    // An empty body is the empty object.
    EXPECT_EQ(call("POST", "/v1/players", "").status, 201);
}

// Each change goes through PUT and is read back through GET, so the checks cover what was stored
// and not just what the PUT answered.
TEST_P(Api, NamesAreSetRemovedAndRefused) {
    const TestPlayer p = signIn();
    const auto setName = [&](const std::string& body) { return call("PUT", "/v1/players/me/name", body, p.token); };
    const auto currentName = [&] { return parse(call("GET", "/v1/players/me", "", p.token))["name"]; };

    // A decomposed name is kept in NFC.
    ApiResponse r = setName(R"({"name": "Rene\u0301"})");
    // The raw string leaves the escape for the JSON parser, which makes it a plain e followed by a
    // combining accent: five code points. What comes back has four, with the single code point
    // U+00E9 at the end.
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(currentName(), "Ren\u00e9");

    r = setName(R"({"name": "\u738b\u5c0f\u660e"})");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(parse(r), (json{{"id", p.id}, {"name", "\u738b\u5c0f\u660e"}}));
    EXPECT_EQ(currentName(), "\u738b\u5c0f\u660e");

    // Both codes come with status 400, so the code is what tells them apart: name_invalid is for a
    // JSON string that breaks the naming rules, bad_request for a body that is not an object with
    // a usable name field.
    const struct {
        std::string body;
        const char* code;
        const char* what;
    } refused[] = {
        {R"({"name": "Ann\u0007"})", "name_invalid", "a control character"},
        {R"({"name": "abcdefghijklmnopqrstuvwxy"})", "name_invalid", "25 code points"},
        {R"({"name": "   "})", "name_invalid", "only spaces"},
        {R"({"name": " Ann"})", "name_invalid", "a leading space"},
        {R"({"name": "Ann \ud83d\ude00"})", "name_invalid", "an emoji"},
        {R"({"name": "Player 4"})", "name_invalid", "the label of a player without a name"},
        {"{\"name\": \"Ann\xff\"}", "bad_request", "invalid UTF-8 (not JSON)"},
        {R"({"name": 17})", "bad_request", "not a string"},
        {R"({})", "bad_request", "no name field"},
        {R"(["Ann"])", "bad_request", "not an object"},
    };
    for (const auto& c : refused) {
        r = setName(c.body);
        EXPECT_EQ(r.status, 400) << c.what;
        EXPECT_EQ(parse(r)["error"], c.code) << c.what;
    }
    // Checked once after the whole table, since a single refused name that got stored would still
    // show here.
    EXPECT_EQ(currentName(), "\u738b\u5c0f\u660e") << "a refused name changes nothing";

    // Sign-up applies the naming rules too, so a name that PUT refuses cannot come in by this way.
    r = call("POST", "/v1/players", R"({"name": " Ann"})");
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(parse(r)["error"], "name_invalid");

    // An explicit null removes the name, while a body without the field was refused above; the two
    // must not be treated alike.
    ASSERT_EQ(setName(R"({"name": null})").status, 200);
    EXPECT_TRUE(currentName().is_null());
}

// Builds a board of 8, 10, 10 and 12 moves, where fewer is better, and then lets one player
// improve. Ranks are one plus the number of players with a strictly better score, so the two tens
// share rank 2 and the twelve gets rank 4, not 3.
TEST_P(Api, BoardRanksTiesInTheOrderReached) {
    const TestPlayer ann = signIn("Ann"), bob = signIn("Bob"), cid = signIn(), dee = signIn("Dee");
    ApiResponse r = submit(ann, "taeasy", solveIn(10));
    ASSERT_EQ(r.status, 201) << r.body;
    EXPECT_EQ(parse(r), (json{{"board", "taeasy"}, {"score", 10}, {"best", 10}, {"rank", 1}, {"tied", 0},
                              {"players", 1}, {"bestPossible", 8}, {"duplicate", false}}));
    // Each result gets its own second, so that the order in which equal scores were reached is
    // plain from their times.
    ++now_;
    ASSERT_EQ(submit(bob, "taeasy", solveIn(8)).status, 201);
    ++now_;
    // Only Bob's 8 is better than Cid's 10, hence rank 2. Ann's equal score was there first, but
    // that affects the listing order and not the rank.
    r = submit(cid, "taeasy", solveIn(10));
    EXPECT_EQ(parse(r)["rank"], 2);
    EXPECT_EQ(parse(r)["tied"], 1) << "Ann holds 10 too";
    EXPECT_EQ(parse(r)["players"], 3);
    ++now_;
    ASSERT_EQ(submit(dee, "taeasy", solveIn(12)).status, 201);

    // Reading with Cid's token fills in "me" next to the list; the same path without a token is
    // read further down.
    json board = parse(call("GET", "/v1/boards/taeasy", "", cid.token));
    EXPECT_EQ(board["players"], 4);
    EXPECT_EQ(board["bestPossible"], 8);
    // `tied`: how many other players hold the same best.
    const auto entry = [](long long rank, const TestPlayer& p, json name, int score, int tied) {
        // The name is a json value rather than a string so that nullptr can be passed for a player
        // without a name, as for Cid.
        return json{{"rank", rank}, {"id", p.id}, {"name", std::move(name)}, {"score", score}, {"tied", tied}};
    };
    // Ann stands before Cid because she reached 10 two seconds earlier. An array comparison checks
    // the order as well as the contents.
    EXPECT_EQ(board["top"], (json{entry(1, bob, "Bob", 8, 0), entry(2, ann, "Ann", 10, 1),
                                  entry(2, cid, nullptr, 10, 1), entry(4, dee, "Dee", 12, 0)}));
    EXPECT_EQ(board["me"], entry(2, cid, nullptr, 10, 1));

    // Ann reaches 8 after Bob did: they share rank 1, Bob listed first.
    ++now_;
    // Ann's best goes from 10 to 8. Her time for the tie must be that of the new score: counted
    // from her first result she would come before Bob, as she was the first to submit anything.
    r = submit(ann, "taeasy", solveIn(8));
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ(parse(r)["rank"], 1);
    EXPECT_EQ(parse(r)["tied"], 1) << "a new best counts the others already there";
    board = parse(call("GET", "/v1/boards/taeasy?top=2"));
    EXPECT_EQ(board["top"], (json{entry(1, bob, "Bob", 8, 1), entry(1, ann, "Ann", 8, 1)}));
    EXPECT_TRUE(board["me"].is_null()) << "no token, no own entry";
    // Ann's old 10 is gone from the counts: Cid holds it alone now, also when the list is cut above him.
    board = parse(call("GET", "/v1/boards/taeasy?top=1", "", cid.token));
    // The list is cut to one entry, but Bob's tied count is still 1: ties are counted over the
    // whole board, not among the entries shown.
    EXPECT_EQ(board["top"], (json{entry(1, bob, "Bob", 8, 1)}));
    // Two players now hold 8, so Cid moves from rank 2 to 3 although his own score has not
    // changed.
    EXPECT_EQ(board["me"], entry(3, cid, nullptr, 10, 0));

    // Another board is apart, with its own best possible count.
    EXPECT_EQ(parse(call("GET", "/v1/boards/tamedium"))["players"], 0);
    // Only the first pair spells out its type; the other braces take it from there. These optimum
    // counts are the floor below which no result can be a real solve.
    for (const auto& [name, optimum] : {std::pair{"tamedium", 16}, {"tahard", 28}, {"tavhard", 44}})
        EXPECT_EQ(parse(call("GET", std::string("/v1/boards/") + name))["bestPossible"], optimum) << name;
}

// Five players score 8, 10, 12, 14 and 16 moves, and the list is cut to two, so the last player's
// own entry has to be found apart from the list.
TEST_P(Api, OwnRankOutsideTheTop) {
    std::vector<TestPlayer> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(signIn("P" + std::to_string(i)));
        ASSERT_EQ(submit(players.back(), "taeasy", solveIn(8 + 2 * i)).status, 201);
        ++now_;
    }
    // Player 4 has 8 + 2 * 4 = 16 moves with four better scores ahead, which gives rank 5 even
    // though only ranks 1 and 2 are listed.
    const json board = parse(call("GET", "/v1/boards/taeasy?top=2", "", players[4].token));
    EXPECT_EQ(board["top"].size(), 2u);
    EXPECT_EQ(board["me"], (json{{"rank", 5}, {"id", players[4].id}, {"name", "P4"}, {"score", 16}, {"tied", 0}}));
    // A valid token whose player has no result on the board gives a null "me", not an error.
    const TestPlayer none = signIn();
    EXPECT_TRUE(parse(call("GET", "/v1/boards/taeasy", "", none.token))["me"].is_null());
}

// Submits 20, 24 and 16 moves in turn. A worse result is accepted and reported with its own score,
// while "best" stays at the lowest so far.
TEST_P(Api, BestIsKept) {
    const TestPlayer p = signIn();
    // The shortest solve of this board has 16 moves and each pair of detours adds 2, so 2 pairs
    // make 20 and 4 pairs make 24.
    ASSERT_EQ(submit(p, "tamedium", longerSolve(1, 2)).status, 201);  // 20
    ApiResponse r = submit(p, "tamedium", longerSolve(1, 4));           // 24: worse
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ(parse(r)["score"], 24);
    EXPECT_EQ(parse(r)["best"], 20);
    r = submit(p, "tamedium", shortestSolve(1));
    EXPECT_EQ(parse(r)["best"], 16);
    // Three results by one player still count as one player on the board.
    EXPECT_EQ(parse(r)["players"], 1);
    EXPECT_EQ(parse(call("GET", "/v1/boards/tamedium", "", p.token))["me"]["score"], 16);
}

// Sends move lists that do not prove a solve, along with malformed bodies and keys. Legal moves
// that stop short of a solution get 422; illegal or unreadable input gets 400.
TEST_P(Api, ForgeriesAreRefused) {
    const TestPlayer p = signIn();
    const std::string solve = shortestSolve(0);
    // A move takes three characters, so substr(0, 3 * 10) keeps 10 of 12 moves and cutting three
    // characters drops exactly one. The 3000 characters make 1000 moves, one over the limit. The
    // numbered keys differ from case to case, so no case can be answered as a retry of an earlier
    // one.
    const struct {
        std::string body;
        int status;
        const char* code;
        const char* what;
    } cases[] = {
        {json{{"moves", solveIn(12).substr(0, 3 * 10)}, {"key", "forged-1"}}.dump(), 422, "not_solved",
         "legal moves that do not solve"},
        {json{{"moves", solve.substr(0, solve.size() - 3)}, {"key", "forged-2"}}.dump(), 422, "not_solved",
         "shorter than the optimum"},
        {json{{"moves", "110" + solve}, {"key", "forged-3"}}.dump(), 400, "bad_moves", "a move off the board"},
        {json{{"moves", "000" + solve}, {"key", "forged-4"}}.dump(), 400, "bad_moves", "a move from a non-cell"},
        {json{{"moves", "111" + solve}, {"key", "forged-5"}}.dump(), 400, "bad_moves", "into an occupied cell"},
        {json{{"moves", "12x" + solve}, {"key", "forged-6"}}.dump(), 400, "bad_moves", "not digits"},
        {json{{"moves", solve + "1"}, {"key", "forged-7"}}.dump(), 400, "bad_moves", "not groups of three"},
        {json{{"moves", std::string(3000, '1')}, {"key", "forged-8"}}.dump(), 400, "bad_moves", "over 999 moves"},
        {json{{"moves", 123}, {"key", "forged-9"}}.dump(), 400, "bad_request", "moves not a string"},
        {json{{"key", "forged-10"}}.dump(), 400, "bad_request", "no moves"},
        {json{{"moves", solve}}.dump(), 400, "bad_request", "no key"},
        {json{{"moves", solve}, {"key", "short"}}.dump(), 400, "bad_key", "a key too short"},
        {json{{"moves", solve}, {"key", "has space in it"}}.dump(), 400, "bad_key", "a key with a space"},
        {"{\"moves\": ", 400, "bad_request", "broken JSON"},
        {"[]", 400, "bad_request", "not an object"},
    };
    for (const auto& c : cases) {
        const ApiResponse r = call("POST", "/v1/boards/taeasy/results", c.body, p.token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(parse(r)["error"], c.code) << c.what;
    }
    // The moves and key are well formed here, so the unknown board name is what leads to the 404.
    EXPECT_EQ(call("POST", "/v1/boards/tanone/results", json{{"moves", solve}, {"key", "forged-11"}}.dump(), p.token).status,
              404);
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy"))["players"], 0) << "nothing was recorded";
    // The solve of another board does not solve this one.
    EXPECT_NE(submit(p, "tamedium", solve).status, 201);
}

// Tests the size limit with its default value and then with a small one, on two different
// endpoints.
TEST_P(Api, OversizedBodyIsRefused) {
    const TestPlayer p = signIn();
    // The moves and the key are valid and only the padding makes the body large, so the refusal
    // can come from nothing but its size.
    const std::string big = json{{"moves", shortestSolve(0)}, {"key", "big-body-1"}, {"pad", std::string(17000, 'x')}}.dump();
    ApiResponse r = call("POST", "/v1/boards/taeasy/results", big, p.token);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(parse(r)["error"], "too_large");
    // The next body has 60 letters and 11 characters of JSON around them, 71 bytes against a limit
    // of 64. A name of 60 letters would be refused with 400 as well, so the 413 shows that size is
    // checked before content.
    configure([](auto& c) { c.limits.maxBody = 64; });
    r = call("PUT", "/v1/players/me/name", json{{"name", std::string(60, 'a')}}.dump(), p.token);
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy"))["players"], 0);
}

// Tries every bad header with every call that needs a player. The clock stands still meanwhile, so
// all these requests fall within one minute of the address limit; much longer tables could run
// into 429 instead of 401.
TEST_P(Api, TokensAreRequiredAndChecked) {
    const TestPlayer p = signIn();
    const std::string unknown = std::string(64, 'a');
    // Most entries are built from the token of a real player. A parser that trimmed, cut or
    // guessed would let them through and write to that player's records, which are checked at the
    // end.
    const std::optional<std::string> auths[] = {
        std::nullopt,                       // missing
        "Bearer",                           // no token
        "Bearer " + p.token.substr(1),      // 63 digits
        "Bearer " + p.token + "0",          // 65 digits
        "Basic " + p.token,                 // another scheme
        "Bearer  " + p.token,               // two spaces
        "Bearer " + corvanta::scores::sha256Hex(p.token),  // the stored hash is no token
        "Bearer " + unknown,                // well formed, no such player
    };
    // Apart from the header these requests are well formed, so a 401 cannot hide some other reason
    // for refusal.
    const struct {
        const char* method;
        const char* path;
        std::string body;
    } calls[] = {
        {"GET", "/v1/players/me", ""},
        {"PUT", "/v1/players/me/name", R"({"name": "Eve"})"},
        {"POST", "/v1/boards/taeasy/results", json{{"moves", shortestSolve(0)}, {"key", "auth-key-1"}}.dump()},
        {"POST", "/v1/players/me/stars", R"({"stars": 5, "key": "auth-key-2"})"},
        {"POST", "/v1/players/me/achievements/stagemodeclear", R"({"key": "auth-key-3"})"},
        {"GET", "/v1/players/me/achievements", ""},
    };
    for (const auto& a : auths) {
        for (const auto& c : calls) {
            corvanta::scores::HeaderList headers;
            if (a) headers.emplace_back("Authorization", *a);
            // The token argument stays empty and the header under test goes in through the header
            // list, or not at all for the missing case.
            const ApiResponse r = call(c.method, c.path, c.body, "", headers);
            EXPECT_EQ(r.status, 401) << c.method << " " << c.path << " with " << a.value_or("no header");
            EXPECT_EQ(parse(r)["error"], "unauthorized");
        }
        if (a) {
            // A board reads without a token, but a bad one is refused.
            EXPECT_EQ(call("GET", "/v1/boards/taeasy", "", "", {{"Authorization", *a}}).status, 401);
        }
    }
    // The PUT calls tried to set "Eve", so a null name shows that none of them got through.
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", p.token))["name"], nullptr) << "nothing was changed";
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy"))["players"], 0);
    EXPECT_TRUE(parse(call("GET", "/v1/players/me/achievements", "", p.token))["achievements"].empty());
}

// The token alone decides whose records a request touches. Ids, player numbers and keys belonging
// to someone else must have no effect on that person.
TEST_P(Api, AnotherPlayersTokenTouchesOnlyItsOwnRecords) {
    const TestPlayer ann = signIn("Ann"), eve = signIn("Eve");
    ASSERT_EQ(submit(ann, "taeasy", solveIn(12), "ann-result-1").status, 201);
    // Eve reuses Ann's key and names her in every way a request could.
    ApiResponse r = submit(eve, "taeasy", solveIn(14), "ann-result-1");
    EXPECT_EQ(r.status, 201) << "keys are per player: " << r.body;
    // The extra id and player fields are ignored and the answer carries Eve's own id. Two players
    // may have the same name, so taking "Ann" is no error.
    r = call("PUT", "/v1/players/me/name", json{{"name", "Ann"}, {"id", ann.id}, {"player", ann.id}}.dump(), eve.token);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(parse(r)["id"], eve.id);
    // No GET route takes a player's number, so another player's record cannot even be asked for.
    for (const std::string& path : {"/v1/players/" + std::to_string(ann.id), "/v1/players/" + std::to_string(ann.id) + "/name"})
        EXPECT_EQ(call("GET", path, "", eve.token).status, 404) << path;
    EXPECT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 9, "key": "eve-stars-1", "player": 1})", eve.token).status,
              201);

    // Ann's stars are still 0 after the grant of 9 and her score is still 12 after Eve's 14, so
    // both of Eve's writes went to Eve.
    const json annMe = parse(call("GET", "/v1/players/me", "", ann.token));
    EXPECT_EQ(annMe, (json{{"id", ann.id}, {"name", "Ann"}, {"stars", 0}}));
    const json board = parse(call("GET", "/v1/boards/taeasy", "", ann.token));
    EXPECT_EQ(board["me"]["score"], 12);
    EXPECT_EQ(board["players"], 2);
}

// A client that lost the answer can send the request again with the same key. The first send gives
// 201, and a repeat gives 200 with the first answer, changed only in its duplicate flag.
TEST_P(Api, SameKeyRecordsOnceAndAnswersTheSame) {
    const TestPlayer p = signIn();
    const ApiResponse first = submit(p, "taeasy", solveIn(12), "retry-key-1");
    ASSERT_EQ(first.status, 201);
    ++now_;
    // A retry, and a different solve under the same key: neither records anything.
    for (const std::string& moves : {solveIn(12), solveIn(8)}) {
        // The second pass sends an 8-move solve under the used key and still gets the answer for
        // 12: the key decides, and the new moves are not taken as a result.
        const ApiResponse again = submit(p, "taeasy", moves, "retry-key-1");
        EXPECT_EQ(again.status, 200);
        json expect = parse(first);
        expect["duplicate"] = true;
        EXPECT_EQ(parse(again), expect);
    }
    EXPECT_TRUE(store_->hasResult(p.id, "retry-key-1"));
    EXPECT_FALSE(store_->hasResult(p.id, "retry-key-2"));
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy", "", p.token))["me"]["score"], 12);

    const std::string grant = R"({"stars": 4, "key": "stars-key-1"})";
    EXPECT_EQ(call("POST", "/v1/players/me/stars", grant, p.token).status, 201);
    ApiResponse r = call("POST", "/v1/players/me/stars", grant, p.token);
    EXPECT_EQ(r.status, 200);
    // The total is 4 and not 8, so the repeated grant was not added again.
    EXPECT_EQ(parse(r), (json{{"total", 4}, {"duplicate", true}}));

    const std::string unlock = R"({"key": "unlock-key-1"})";
    r = call("POST", "/v1/players/me/achievements/stagemodeclear", unlock, p.token);
    EXPECT_EQ(parse(r), (json{{"name", "stagemodeclear"}, {"newly", true}, {"duplicate", false}}));
    r = call("POST", "/v1/players/me/achievements/stagemodeclear", unlock, p.token);
    EXPECT_EQ(r.status, 200);
    // "newly" stays true on a retry because it repeats the first answer. With a fresh key, below,
    // the achievement is already there, so the request is accepted with 201 but newly is false.
    EXPECT_EQ(parse(r), (json{{"name", "stagemodeclear"}, {"newly", true}, {"duplicate", true}}));
    r = call("POST", "/v1/players/me/achievements/stagemodeclear", R"({"key": "unlock-key-2"})", p.token);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(parse(r), (json{{"name", "stagemodeclear"}, {"newly", false}, {"duplicate", false}}));
    EXPECT_EQ(parse(call("GET", "/v1/players/me/achievements", "", p.token))["achievements"].size(), 1u);
}

// A player's keys are shared by results, star grants and unlocks. Using one again for a different
// kind of request, board or achievement is a conflict, not a retry, and gets 409.
TEST_P(Api, AKeyReusedForAnotherBoardOrRequestIsRefusedAndRecordsNothing) {
    const TestPlayer p = signIn();
    ASSERT_EQ(submit(p, "taeasy", solveIn(12), "result-key-1").status, 201);
    // The three grants add up to 9 + 9 + 2 = 20 stars, enough for endless20. The refused unlocks
    // below therefore fail because of their key and not for lack of stars.
    ASSERT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 9, "key": "grant-key-1"})", p.token).status, 201);
    ASSERT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 9, "key": "grant-key-2"})", p.token).status, 201);
    ASSERT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 2, "key": "grant-key-3"})", p.token).status, 201);
    ASSERT_EQ(call("POST", "/v1/players/me/achievements/stagemodeclear", R"({"key": "unlock-key-1"})", p.token).status,
              201);
    const auto result = [&](const char* board, const std::string& moves, const std::string& key) {
        return submit(p, board, moves, key);
    };
    const auto stars = [&](const std::string& key) {
        return call("POST", "/v1/players/me/stars", json{{"stars", 5}, {"key", key}}.dump(), p.token);
    };
    const auto unlock = [&](const std::string& name, const std::string& key) {
        return call("POST", "/v1/players/me/achievements/" + name, json{{"key", key}}.dump(), p.token);
    };
    // The requests are stored as functions, so nothing is sent until the loop runs them. The last
    // one names an achievement the player already has: the key conflict must win over the harmless
    // "not newly unlocked" answer.
    const struct {
        const char* what;
        std::function<ApiResponse()> send;
    } reuses[] = {
        {"a result's key on another board", [&] { return result("tamedium", shortestSolve(1), "result-key-1"); }},
        {"a result's key for stars", [&] { return stars("result-key-1"); }},
        {"a result's key for an unlock", [&] { return unlock("endless20", "result-key-1"); }},
        {"a grant's key for a result", [&] { return result("taeasy", solveIn(8), "grant-key-1"); }},
        {"a grant's key for an unlock", [&] { return unlock("endless20", "grant-key-1"); }},
        {"an unlock's key for a result", [&] { return result("taeasy", solveIn(8), "unlock-key-1"); }},
        {"an unlock's key for stars", [&] { return stars("unlock-key-1"); }},
        {"an unlock's key for another achievement", [&] { return unlock("endless20", "unlock-key-1"); }},
        {"an unlock's key, the other achievement unlocked before",
         [&] { return unlock("stagemodeclear", "grant-key-2"); }},
    };
    for (const auto& reuse : reuses) {
        const ApiResponse r = reuse.send();
        EXPECT_EQ(r.status, 409) << reuse.what;
        // Too few stars also give 409, so the status alone would not show that the key was the
        // reason.
        EXPECT_EQ(parse(r)["error"], "key_reused") << reuse.what;
    }
    // Nothing of it was recorded; the writes the keys belong to are as they were.
    EXPECT_EQ(parse(call("GET", "/v1/boards/tamedium"))["players"], 0);
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy", "", p.token))["me"]["score"], 12);
    // None of the refused grants of 5 was added to the 20.
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", p.token))["stars"], 20);
    EXPECT_EQ(parse(call("GET", "/v1/players/me/achievements", "", p.token))["achievements"].size(), 1u);
    // Their own retries still answer as the first time.
    EXPECT_EQ(result("taeasy", solveIn(12), "result-key-1").status, 200);
    // The helper sends 5 stars where the first grant had 9, and this is still taken as a retry:
    // the amount is not part of what has to match.
    EXPECT_EQ(stars("grant-key-1").status, 200);
    EXPECT_EQ(unlock("stagemodeclear", "unlock-key-1").status, 200);
    // The unlock that was refused with used keys goes through with a fresh one, which confirms
    // that only the key stood in the way.
    EXPECT_EQ(unlock("endless20", "fresh-unlock-key").status, 201);
}

// One grant may carry 2 to 9 stars, and the sum of a player's grants decides which achievements
// can be unlocked.
TEST_P(Api, StarsAreBoundedAndAchievementsNeedThem) {
    const TestPlayer p = signIn();
    const auto grant = [&](const std::string& stars) {
        // The amount is pasted into the body as it stands, so the table can send a fraction, a
        // quoted number or null. A fresh key each time keeps a grant from being answered as a
        // repeat.
        return call("POST", "/v1/players/me/stars", R"({"stars": )" + stars + R"(, "key": ")" + freshKey() + "\"}", p.token);
    };
    const auto unlock = [&](const std::string& name) {
        return call("POST", "/v1/players/me/achievements/" + name, json{{"key", freshKey()}}.dump(), p.token);
    };
    // An integer outside the bounds gets 422, anything that is not an integer 400. The longest
    // number is 2^64 - 1, which does not fit a signed 64-bit integer: it must be refused for its
    // size and not wrap round to a negative amount.
    const struct {
        const char* stars;
        int status;
        const char* code;
    } refused[] = {
        {"1", 422, "out_of_bounds"}, {"10", 422, "out_of_bounds"}, {"-5", 422, "out_of_bounds"},
        {"0", 422, "out_of_bounds"}, {"18446744073709551615", 422, "out_of_bounds"},
        {"5.5", 400, "bad_request"}, {"\"5\"", 400, "bad_request"}, {"null", 400, "bad_request"},
    };
    for (const auto& c : refused) {
        const ApiResponse r = grant(c.stars);
        EXPECT_EQ(r.status, c.status) << c.stars;
        EXPECT_EQ(parse(r)["error"], c.code) << c.stars;
    }
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", p.token))["stars"], 0);

    // With no stars a known achievement gives 409. An unknown name gives 404, and names are
    // compared with their case, so "Endless20" is unknown.
    ApiResponse r = unlock("endless20");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(parse(r)["error"], "not_earned");
    EXPECT_EQ(unlock("endless2000").status, 404);
    EXPECT_EQ(unlock("Endless20").status, 404);

    // This achievement needs no stars. It is unlocked a second before the others so that the two
    // times in the list differ.
    ASSERT_EQ(unlock("stagemodeclear").status, 201);
    ++now_;
    long long total = 0;
    // The grants reach exactly 20, which is enough for endless20, so the threshold itself counts
    // as reached; endless50 stays refused.
    for (int stars : {9, 9, 2}) {
        r = grant(std::to_string(stars));
        ASSERT_EQ(r.status, 201);
        total += stars;
        EXPECT_EQ(parse(r), (json{{"total", total}, {"duplicate", false}}));
    }
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", p.token))["stars"], 20);
    EXPECT_EQ(unlock("endless20").status, 201);
    EXPECT_EQ(unlock("endless50").status, 409);
    // The list runs in the order of unlocking; by name, endless20 would come first.
    const json list = parse(call("GET", "/v1/players/me/achievements", "", p.token));
    EXPECT_EQ(list, (json{{"achievements",
                           {{{"name", "stagemodeclear"}, {"unlockedAt", kStartTime}},
                            {{"name", "endless20"}, {"unlockedAt", kStartTime + 1}}}}}));
}

// Three limits run side by side: per token, per address and for sign-ups. Requests are counted in
// five-second slots, and a refused request counts too.
TEST_P(Api, RateLimitsAnswer429WithRetryAfter) {
    configure([](auto& c) {
        c.limits.perToken = 3;
        c.limits.perAddress = 8;
        c.limits.signups = 2;
    });
    const TestPlayer a = signIn(), b = signIn();
    ApiResponse r = call("POST", "/v1/players", "{}");
    EXPECT_EQ(r.status, 429) << "a third sign-up from one address";
    EXPECT_EQ(findHeader(r.headers, "Retry-After"), "5") << "when the oldest slot of the minute drops out";
    EXPECT_EQ(parse(r)["error"], "rate_limited");

    // These three use up the token's limit. The address has then seen three sign-ups and three
    // reads; the refused fourth read and the one by b bring it to its limit of eight.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call("GET", "/v1/players/me", "", a.token).status, 200);
    r = call("GET", "/v1/players/me", "", a.token);
    EXPECT_EQ(r.status, 429) << "a fourth request from one token";
    EXPECT_EQ(findHeader(r.headers, "Retry-After"), "5");
    EXPECT_EQ(call("GET", "/v1/players/me", "", b.token).status, 200) << "another token has its own count";
    EXPECT_EQ(call("GET", "/v1/players/me", "", b.token, {}, "192.0.2.7").status, 200) << "from elsewhere";
    // Nine requests from 127.0.0.1 so far: its address count is spent.
    r = call("GET", "/v1/boards/taeasy");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(call("GET", "/v1/boards/taeasy", "", "", {}, "192.0.2.7").status, 200);

    now_ += 44;  // one second before a slot ends
    r = call("GET", "/v1/players/me", "", a.token);
    EXPECT_EQ(r.status, 429);
    // The answer was 5 at second 0 and is 1 at second 44, so it counts down to the end of the
    // current five-second slot.
    EXPECT_EQ(findHeader(r.headers, "Retry-After"), "1");
    now_ += 21;  // the first slot has left the minute (the refused requests since count)
    // At second 65 the slot of the first requests has dropped out whole. For this token only the
    // refused request of second 44 still counts, which leaves room under the limit of 3.
    EXPECT_EQ(call("GET", "/v1/players/me", "", a.token).status, 200);
    EXPECT_EQ(call("POST", "/v1/players", "{}").status, 201);

    // Star grants: 20 a minute per player, whatever the other limits.
    configure([](auto& c) {
        c.limits.perToken = 1000;
        c.limits.perAddress = 1000;
    });
    now_ += 60;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(call("POST", "/v1/players/me/stars", json{{"stars", 2}, {"key", freshKey()}}.dump(), b.token).status, 201)
            << i;
    }
    // The token and address limits are at 1000 now, so only the limit on grants can refuse the
    // 21st. The total of 20 * 2 = 40 shows that it added nothing.
    r = call("POST", "/v1/players/me/stars", json{{"stars", 2}, {"key", freshKey()}}.dump(), b.token);
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", b.token))["stars"], 40);
}

// With keepResults at 2 the two newest results stay, and so does the one that set the best score,
// however old it is. All four have the same score, so the first of them is the best and the second
// is the one to go.
TEST_P(Api, APlayersOlderResultsGoAsNewOnesCome) {
    configure([](auto& c) { c.limits.keepResults = 2; });
    const TestPlayer p = signIn();
    for (const char* key : {"kept-best-1", "pruned-2", "kept-three", "kept-four"})
        ASSERT_EQ(submit(p, "taeasy", shortestSolve(0), key).status, 201) << key;
    EXPECT_TRUE(store_->hasResult(p.id, "kept-best-1")) << "the first result with the best score";
    EXPECT_FALSE(store_->hasResult(p.id, "pruned-2"));
    EXPECT_TRUE(store_->hasResult(p.id, "kept-three"));
    EXPECT_TRUE(store_->hasResult(p.id, "kept-four"));
    EXPECT_EQ(parse(call("GET", "/v1/boards/taeasy", "", p.token))["me"]["rank"], 1) << "the best stays";
}

// Guards against counting by clock minutes, where a client could spend its limit just before the
// minute turns and again just after. The limit has to hold for any 60 seconds, wherever they
// begin.
TEST_P(Api, NoMinuteLetsMoreThanTheLimitThrough) {
    configure([](auto& c) {
        c.limits.perToken = 4;
        c.limits.perAddress = 100000;
    });
    const TestPlayer p = signIn();
    now_ += 44 - 15;  // the last second of a clock minute
    std::vector<long long> accepted;
    const auto send = [&] {
        if (call("GET", "/v1/players/me", "", p.token).status == 200) accepted.push_back(now_);
    };
    // The whole limit at the end of one clock minute, then more at the start of the next.
    for (int i = 0; i < 4; ++i) send();
    // The clock is now in the next minute, but the four accepted requests are only two seconds old
    // and must still fill the limit.
    now_ += 2;
    for (int i = 0; i < 4; ++i) send();
    EXPECT_EQ(accepted.size(), 4u) << "the boundary of a clock minute lets nothing more through";
    // Then one request a second for two minutes: refused requests count as well, so a
    // flood stays refused until it stops.
    for (int s = 0; s < 120; ++s, ++now_) send();
    // For a limit of 4, the fifth accepted request after any other must come at least 60 seconds
    // later. Writing i + 4 < size avoids subtracting from an unsigned size, and the loop does
    // nothing if no more than four were accepted.
    for (size_t i = 0; i + 4 < accepted.size(); ++i)
        EXPECT_GE(accepted[i + 4] - accepted[i], 60) << "five accepted within a minute, from " << accepted[i];
    // A client that keeps to the limit over 65 seconds is never refused.
    now_ += 65;
    // Steps of 17 seconds put a request's fourth predecessor 68 seconds back. That is past the 65
    // seconds a slot can count for, so at most four are ever counted.
    for (int i = 0; i < 20; ++i, now_ += 17) {
        EXPECT_EQ(call("GET", "/v1/players/me", "", p.token).status, 200) << i;
    }
}

// One network holds a whole /64 and can change the lower half of its address at will, so addresses
// that share the first four groups share one count.
TEST_P(Api, AnIPv6AddressIsLimitedWithItsSlash64) {
    configure([](auto& c) { c.limits.perAddress = 3; });
    const auto from = [&](const std::string& peer) { return call("GET", "/v1/boards/taeasy", "", "", {}, peer).status; };
    EXPECT_EQ(from("2001:db8:1:2::1"), 200);
    EXPECT_EQ(from("2001:db8:1:2::2"), 200);
    EXPECT_EQ(from("2001:db8:1:2:ffff:1:2:3"), 200);
    EXPECT_EQ(from("2001:db8:1:2::4"), 429) << "the fourth from one /64";
    EXPECT_EQ(from("2001:db8:1:3::1"), 200) << "the next /64 has its own count";
    EXPECT_EQ(from("203.0.113.1"), 200);
}

// X-Forwarded-For is written by the sender, so it is believed only when the direct peer is a
// configured proxy; otherwise the peer's own address is counted.
TEST_P(Api, ForwardedAddressCountsOnlyBehindATrustedProxy) {
    configure([](auto& c) {
        c.limits.perAddress = 2;
        c.trustedProxies = {"10.1.1.1"};
    });
    const auto from = [&](const std::string& peer, const std::string& client) {
        return call("GET", "/v1/boards/taeasy", "", "", {{"X-Forwarded-For", client}}, peer).status;
    };
    // Behind the proxy each client has its own count.
    for (const char* client : {"203.0.113.1", "203.0.113.2"}) {
        EXPECT_EQ(from("10.1.1.1", client), 200);
        EXPECT_EQ(from("10.1.1.1", client), 200);
        EXPECT_EQ(from("10.1.1.1", client), 429) << client;
    }
    // Elsewhere the header is ignored: changing it does not get round the limit.
    EXPECT_EQ(from("198.51.100.9", "203.0.113.3"), 200);
    EXPECT_EQ(from("198.51.100.9", "203.0.113.4"), 200);
    EXPECT_EQ(from("198.51.100.9", "203.0.113.5"), 429);
    // A hop that is not an address counts as the proxy, and is logged once.
    EXPECT_EQ(from("10.1.1.1", "not-an-address"), 200);
    EXPECT_EQ(from("10.1.1.1", "also <bad>"), 200);
    EXPECT_EQ(from("10.1.1.1", "203.0.113.9, unknown"), 429);
    EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                            [](const std::string& e) { return e.find("not an address") != std::string::npos; }),
              1);
}

// Origins are compared as whole strings: another scheme, a trailing slash or a longer host name
// does not match.
TEST_P(Api, CorsAdmitsTheConfiguredOriginsOnly) {
    configure([](auto& c) { c.origins = {"https://corvanta.example", "http://localhost:8080"}; });
    const std::string good = "https://corvanta.example";
    ApiResponse r = call("GET", "/v1/health", "", "", {{"Origin", good}});
    EXPECT_EQ(findHeader(r.headers, "Access-Control-Allow-Origin"), good);
    // The answer depends on the Origin header, so caches must keep the answers for different
    // origins apart.
    EXPECT_EQ(findHeader(r.headers, "Vary"), "Origin");
    for (const std::string bad : {"https://evil.example", "https://corvanta.example.evil", "http://corvanta.example",
                                  "https://corvanta.example/", "null", ""}) {
        r = call("GET", "/v1/health", "", "", {{"Origin", bad}});
        // A plain request from a foreign origin is still answered; without the allow header the
        // browser keeps the answer from the page. The preflight is refused outright with 403.
        EXPECT_EQ(r.status, 200);
        EXPECT_FALSE(findHeader(r.headers, "Access-Control-Allow-Origin")) << bad;
        r = call("OPTIONS", "/v1/boards/taeasy/results", "", "", {{"Origin", bad}, {"Access-Control-Request-Method", "POST"}});
        EXPECT_EQ(r.status, 403) << bad;
        EXPECT_FALSE(findHeader(r.headers, "Access-Control-Allow-Origin")) << bad;
    }
    r = call("OPTIONS", "/v1/boards/taeasy/results", "", "", {{"Origin", good}, {"Access-Control-Request-Method", "POST"}});
    EXPECT_EQ(r.status, 204);
    EXPECT_EQ(findHeader(r.headers, "Access-Control-Allow-Origin"), good);
    // value_or("") turns a missing header into an empty string, so the test fails at the
    // comparison instead of reading an empty optional.
    EXPECT_NE(findHeader(r.headers, "Access-Control-Allow-Headers").value_or("").find("Authorization"), std::string::npos);
    EXPECT_NE(findHeader(r.headers, "Access-Control-Allow-Methods").value_or("").find("PUT"), std::string::npos);
    // A 429 from the browser's origin still carries its CORS headers and shows Retry-After.
    configure([](auto& c) { c.limits.perAddress = 1; });
    // Uses up the single request allowed. This second configure() names no origins, yet the
    // allowed origin still holds, so settings from the first one carry over.
    call("GET", "/v1/boards/taeasy", "", "", {{"Origin", good}});
    r = call("GET", "/v1/boards/taeasy", "", "", {{"Origin", good}});
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(findHeader(r.headers, "Access-Control-Allow-Origin"), good);
    // A script may read Retry-After from a cross-origin answer only if this header lists it.
    EXPECT_NE(findHeader(r.headers, "Access-Control-Expose-Headers").value_or("").find("Retry-After"), std::string::npos);
}

// The path is matched first: an unknown one gives 404 whatever the method, a known one with the
// wrong method gives 405 and an Allow header.
TEST_P(Api, UnknownPathsAndWrongMethods) {
    const TestPlayer p = signIn();
    const struct {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/", 404}, {"GET", "/v1", 404}, {"GET", "/v1/", 404}, {"GET", "/v2/health", 404},
        {"GET", "/v1/health/", 404}, {"GET", "/v1/players/you", 404}, {"GET", "/v1/boards/taeasy/results/1", 404},
        {"GET", "/v1/boards/TAEASY", 404}, {"GET", "v1/health", 404}, {"GET", "", 404},
        {"POST", "/v1/health", 405}, {"GET", "/v1/players", 405}, {"DELETE", "/v1/players/me", 405},
        {"POST", "/v1/players/me/name", 405}, {"GET", "/v1/boards/taeasy/results", 405},
        {"PUT", "/v1/boards/taeasy", 405}, {"GET", "/v1/players/me/stars", 405}, {"BREW", "/v1/health", 405},
    };
    for (const auto& c : cases) {
        // A valid token goes with each request, so none of them can end in a 401 instead.
        const ApiResponse r = call(c.method, c.path, "", p.token);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(parse(r)["error"], c.status == 404 ? "not_found" : "method_not_allowed") << c.path;
        if (c.status == 405) {
            EXPECT_TRUE(findHeader(r.headers, "Allow")) << c.path;
        }
    }
    EXPECT_EQ(findHeader(call("POST", "/v1/health").headers, "Allow"), "GET, OPTIONS");
    // Only plain numbers from 1 to 100 are taken. "0100" and "1e2" are refused although they could
    // be read as 100, and an empty value is an error rather than the default.
    for (const char* top : {"0", "101", "-1", "ten", "", "1e2", "0100"}) {
        const ApiResponse r = call("GET", std::string("/v1/boards/taeasy?top=") + top);
        EXPECT_EQ(r.status, 400) << top;
    }
    EXPECT_EQ(call("GET", "/v1/boards/taeasy?top=100").status, 200);
    EXPECT_EQ(call("HEAD", "/v1/health").status, 200);
}

// The schema number is also expected after a restart in RestartKeepsEverything, so both places
// change when it goes up.
TEST_P(Api, HealthNamesTheSchema) {
    const ApiResponse r = call("GET", "/v1/health");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(parse(r), (json{{"ok", true}, {"schema", 3}}));
}

// Readiness and health part ways once the drain begins: ready turns to 503 so that no new traffic
// is sent here, while health stays 200 so that the process is not taken for dead.
TEST_P(Api, ReadyUntilTheDrainBegins) {
    ApiResponse r = call("GET", "/v1/ready");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(parse(r), (json{{"ok", true}}));
    EXPECT_EQ(call("POST", "/v1/ready").status, 405);
    service_->beginDrain();
    r = call("GET", "/v1/ready");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(parse(r)["cause"], "the service is stopping");
    EXPECT_EQ(call("GET", "/v1/health").status, 200) << "the process still runs";
}

// The log may name a player by id only. Neither the token, nor its stored hash, nor the player's
// name may show up in any line.
TEST_P(Api, EventLogNamesPlayersNeverTokens) {
    const TestPlayer p = signIn("Ann");
    submit(p, "taeasy", shortestSolve(0));
    call("PUT", "/v1/players/me/name", R"({"name": "Bob"})", p.token);
    ASSERT_FALSE(events_.empty());
    // The first line must be the sign-in, written with the id even though the player gave a name.
    EXPECT_EQ(events_.front(), "signed in player " + std::to_string(p.id));
    for (const std::string& line : events_) {
        EXPECT_EQ(line.find(p.token), std::string::npos) << line;
        EXPECT_EQ(line.find(corvanta::scores::sha256Hex(p.token)), std::string::npos) << line;
        EXPECT_EQ(line.find("Ann"), std::string::npos) << line;
    }
}

// Writes one record of each kind, reopens the service and reads everything back with the old
// token, which must still be valid.
TEST_P(Api, RestartKeepsEverything) {
    const TestPlayer p = signIn("Ann");
    ASSERT_EQ(submit(p, "tahard", shortestSolve(2), "before-restart").status, 201);
    ASSERT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 7, "key": "stars-before"})", p.token).status, 201);
    ASSERT_EQ(call("POST", "/v1/players/me/achievements/stagemodeclear", R"({"key": "unlock-before"})", p.token).status, 201);
    reopen();
    EXPECT_EQ(parse(call("GET", "/v1/health"))["schema"], 3);
    EXPECT_EQ(parse(call("GET", "/v1/players/me", "", p.token)), (json{{"id", p.id}, {"name", "Ann"}, {"stars", 7}}));
    EXPECT_EQ(parse(call("GET", "/v1/boards/tahard", "", p.token))["me"],
              (json{{"rank", 1}, {"id", p.id}, {"name", "Ann"}, {"score", 28}, {"tied", 0}}));
    // If used keys were lost in a restart, a client retrying across it would record its result
    // twice; 200 instead of 201 shows that the key is still known.
    EXPECT_EQ(submit(p, "tahard", shortestSolve(2), "before-restart").status, 200) << "keys survive a restart";
    EXPECT_EQ(call("POST", "/v1/players/me/stars", R"({"stars": 7, "key": "stars-before"})", p.token).status, 200);
    EXPECT_EQ(parse(call("GET", "/v1/players/me/achievements", "", p.token))["achievements"].size(), 1u);
    const TestPlayer q = signIn();
    // New ids go on above the old ones after a restart, so no id is handed out twice.
    EXPECT_GT(q.id, p.id);
}

// Runs every test above once for each entry of storeKinds(), so a new kind of store is covered by
// being added there. Its name becomes part of the test name, for which gtest accepts only letters,
// digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Stores, Api, ::testing::ValuesIn(storeKinds()),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
