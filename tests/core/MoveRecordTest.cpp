// The text of a played puzzle and its replay: what a score service relies on to tell a
// real solve from a made-up one.
#include <gtest/gtest.h>

#include "core/MoveRecord.h"

namespace {

using move_record::Move;

// A 1 x 3 strip: targets red, red, empty; pieces empty, red, red. Two moves solve it.
struct Strip {
    Grid borders = filledGrid(CellCode::NoCell);
    Grid pieces = filledGrid(CellCode::NoCell);
    Strip() {
        borders[2][1] = 1, borders[2][2] = 1, borders[2][3] = 0;
        pieces[2][1] = 0, pieces[2][2] = 1, pieces[2][3] = 1;
    }
};

TEST(MoveRecord, EncodeAndDecodeRoundTrip) {
    const std::vector<Move> moves{{0, 0, 0}, {5, 5, 3}, {2, 4, 1}, {3, 1, 2}};
    const std::string text = move_record::encode(moves);
    EXPECT_EQ(text, "000553241312");
    std::vector<Move> back;
    std::string error;
    ASSERT_TRUE(move_record::decode(text, back, error)) << error;
    EXPECT_EQ(back, moves);
    ASSERT_TRUE(move_record::decode("", back, error));
    EXPECT_TRUE(back.empty());
}

TEST(MoveRecord, DecodeRefusesMalformedText) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"12", "not a multiple of three"},
        {"1234", "not a multiple of three"},
        {"604", "row out of range"},
        {"060", "column out of range"},
        {"004", "direction out of range"},
        {"00-", "not a digit"},
        {std::string("0\0" "1", 3), "NUL character"},
        {"a01", "not a digit"},
        {std::string(3 * 1000, '0'), "more than 999 moves"},
    };
    for (const auto& c : cases) {
        std::vector<Move> moves{{1, 1, 1}};
        std::string error;
        EXPECT_FALSE(move_record::decode(c.text, moves, error)) << c.why;
        EXPECT_TRUE(moves.empty()) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
    std::vector<Move> moves;
    std::string error;
    EXPECT_TRUE(move_record::decode(std::string(3 * 999, '0'), moves, error)) << "999 moves are allowed";
}

TEST(MoveRecord, ReplayFollowsTheMoveRule) {
    const Strip s;
    const struct {
        std::vector<Move> moves;
        bool legal, solved;
        int refusedAt;
        const char* what;
    } cases[] = {
        {{{2, 2, 0}, {2, 3, 0}}, true, true, -1, "the shortest solve"},
        {{{2, 2, 0}, {2, 1, 1}, {2, 2, 0}, {2, 3, 0}}, true, true, -1, "a detour still solves"},
        {{{2, 2, 0}}, true, false, -1, "legal but unfinished"},
        {{}, true, false, -1, "no moves on an unsolved board"},
        {{{2, 3, 0}}, false, false, 0, "into an occupied cell"},
        {{{2, 1, 0}}, false, false, 0, "into a position that is not a cell"},
        {{{2, 2, 0}, {2, 3, 2}}, false, false, 1, "off the strip upwards"},
        {{{0, 0, 3}}, false, false, 0, "from a position that is not a cell"},
        {{{2, 0, 1}}, false, false, 0, "a position that is not a cell pushed into the empty cell"},
        {{{2, 2, 0}, {2, 3, 0}, {2, 3, 1}}, false, false, 2, "a refused move after the solve"},
    };
    for (const auto& c : cases) {
        const move_record::ReplayResult r = move_record::replay(s.borders, s.pieces, c.moves);
        EXPECT_EQ(r.legal, c.legal) << c.what;
        EXPECT_EQ(r.solved, c.solved) << c.what;
        EXPECT_EQ(r.refusedAt, c.refusedAt) << c.what;
    }
}

TEST(MoveRecord, AnEmptyCellSwipeCountsAsAMove) {
    // Targets and pieces: red, empty, empty. The swipe from the middle empty cell to the
    // right is accepted by the board and changes nothing; the board stays solved.
    Grid borders = filledGrid(CellCode::NoCell), pieces = filledGrid(CellCode::NoCell);
    borders[0][0] = pieces[0][0] = 1;
    borders[0][1] = pieces[0][1] = 0;
    borders[0][2] = pieces[0][2] = 0;
    const move_record::ReplayResult r = move_record::replay(borders, pieces, {{0, 1, 1}});
    EXPECT_TRUE(r.legal);
    EXPECT_TRUE(r.solved);
}

TEST(MoveRecord, AMoveAndItsUndoLeaveTheBoardAsItWas) {
    // Every direction from the middle of an open 3 x 3 board with one piece; the move and
    // its undo replay as legal, and the two moves in a row end where the piece started.
    Grid borders = filledGrid(CellCode::NoCell), pieces = filledGrid(CellCode::NoCell);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) borders[r][c] = pieces[r][c] = 0;
    borders[2][2] = pieces[2][2] = 1;
    for (int d = Direction::Left; d <= Direction::Down; ++d) {
        const Move m{2, 2, d};
        const Move back = move_record::undo(m);
        const move_record::ReplayResult r = move_record::replay(borders, pieces, {m, back});
        EXPECT_TRUE(r.legal) << "direction " << d;
        EXPECT_TRUE(r.solved) << "direction " << d << ": the piece is home again";
    }
}

TEST(MoveRecord, ReplayLeavesTheGivenGridsAlone) {
    const Strip s;
    const Grid before = s.pieces;
    move_record::replay(s.borders, s.pieces, {{2, 2, 0}});
    EXPECT_EQ(s.pieces, before);
}

}  // namespace
