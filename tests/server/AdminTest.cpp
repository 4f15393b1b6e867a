// The operator's commands and a player's new token, on every store: what each changes, and
// that the boards' ranks and counts stay right.
#include <gtest/gtest.h>

#include "AdminCommand.h"
#include "ApiFixture.h"
#include "Solutions.h"

namespace {

using namespace scorestest;
using corvanta::scores::AdminError;
using corvanta::scores::ApiResponse;

// Tests of the operator functions and of token rotation, run against a live service. Players and
// results go in through API calls, the operator functions then act directly on the store_ beneath
// the service, and the effect is read back through further API calls. A change to the store must
// therefore show in the very next answer.
class Admin : public ApiFixture {
protected:
    // taeasy's shortest solve has 8 moves; each pair of detours adds 2.
    static std::string solveIn(int moves) { return longerSolve(0, (moves - 8) / 2); }

    // With a token, the answer's "me" is that player's own standing, null if they have no result
    // on the board.
    json board(const std::string& name, const std::string& token = "") {
        return parse(call("GET", "/v1/boards/" + name, "", token));
    }
};

// Bests on taeasy start as Cheat 8, Ann 10, Bob 12. Cheat's second, slower solve makes three
// results but only two bests, so the message must count results, while "players" counts each
// player once.
TEST_P(Admin, RemovingAPlayersResultsTakesThemOffEveryBoard) {
    const TestPlayer cheat = signIn("Cheat"), ann = signIn("Ann"), bob = signIn("Bob");
    ASSERT_EQ(submit(cheat, "taeasy", solveIn(8)).status, 201);
    ASSERT_EQ(submit(cheat, "taeasy", solveIn(10)).status, 201);
    ASSERT_EQ(submit(cheat, "tamedium", shortestSolve(1)).status, 201);
    ASSERT_EQ(submit(ann, "taeasy", solveIn(10)).status, 201);
    ASSERT_EQ(submit(bob, "taeasy", solveIn(12)).status, 201);
    // Ann must start behind Cheat, or her rank of 1 after the removal would prove nothing.
    ASSERT_EQ(board("taeasy", ann.token)["me"]["rank"], 2);

    EXPECT_EQ(removePlayerResults(*store_, cheat.id), "removed 3 results and every best of player " + std::to_string(cheat.id));
    json easy = board("taeasy", ann.token);
    EXPECT_EQ(easy["players"], 2);
    EXPECT_EQ(easy["me"]["rank"], 1);
    EXPECT_EQ(easy["top"].size(), 2u);
    EXPECT_EQ(board("taeasy", bob.token)["me"]["rank"], 2);
    EXPECT_EQ(board("tamedium")["players"], 0);
    EXPECT_TRUE(board("taeasy", cheat.token)["me"].is_null());

    // The player stays, and counts again from a new result.
    ASSERT_EQ(submit(cheat, "taeasy", solveIn(12)).status, 201);
    // Ann leads with 10 moves; Cheat and Bob both have 12 and share rank 2, so a tie doesn't push
    // the later result to 3.
    easy = board("taeasy", cheat.token);
    EXPECT_EQ(easy["players"], 3);
    EXPECT_EQ(easy["me"]["rank"], 2) << "tied with Bob";

    EXPECT_THROW(removePlayerResults(*store_, 999999), AdminError);
}

TEST_P(Admin, AClearedNameShowsAsNone) {
    const TestPlayer p = signIn("Rude Name");
    ASSERT_EQ(submit(p, "taeasy", solveIn(8)).status, 201);
    clearPlayerName(*store_, p.id);
    // The only player on the board is at top[0]. The name must be JSON null, not an empty string.
    EXPECT_TRUE(board("taeasy")["top"][0]["name"].is_null());
    EXPECT_TRUE(parse(call("GET", "/v1/players/me", "", p.token))["name"].is_null());
    EXPECT_THROW(clearPlayerName(*store_, 999999), AdminError);
}

TEST_P(Admin, ARevokedTokenIsRefusedAndTheResultsStay) {
    const TestPlayer p = signIn("Ann");
    ASSERT_EQ(submit(p, "taeasy", solveIn(8)).status, 201);
    revokePlayerToken(*store_, p.id);
    EXPECT_EQ(call("GET", "/v1/players/me", "", p.token).status, 401);
    EXPECT_EQ(submit(p, "taeasy", solveIn(8)).status, 401);
    // Read without a token, since the player's own is now refused.
    EXPECT_EQ(board("taeasy")["top"][0]["id"], p.id);
    EXPECT_THROW(revokePlayerToken(*store_, 999999), AdminError);
}

TEST_P(Admin, APlayerRotatesTheirTokenAndTheOldOneStopsAtOnce) {
    const TestPlayer p = signIn("Ann");
    const ApiResponse r = call("POST", "/v1/players/me/token", "", p.token);
    ASSERT_EQ(r.status, 201);
    const std::string fresh = parse(r)["token"];
    EXPECT_EQ(fresh.size(), 64u);
    EXPECT_NE(fresh, p.token);
    EXPECT_EQ(call("GET", "/v1/players/me", "", p.token).status, 401);
    // A replaced token can't be used to obtain another one either.
    EXPECT_EQ(call("POST", "/v1/players/me/token", "", p.token).status, 401);
    const json me = parse(call("GET", "/v1/players/me", "", fresh));
    EXPECT_EQ(me["id"], p.id);
    EXPECT_EQ(me["name"], "Ann");
    EXPECT_EQ(call("POST", "/v1/players/me/token", "").status, 401) << "no token";
}

// Runs every test above once per store kind. GoogleTest needs each param.name to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, Admin, ::testing::ValuesIn(storeKinds()),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
