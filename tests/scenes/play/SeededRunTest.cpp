// A seeded run (--seed N seeds the run's generator once): each new generated puzzle of the
// run continues the sequence, so skipping to the next puzzle gives another board, and the
// same seed replays the same boards in the same order.
#include <gtest/gtest.h>

#include <vector>

#include "PlayTestSupport.h"
#include "core/RandomSource.h"

namespace playtest {
namespace {

class SeededRun : public PlayTest {
protected:
    // The boards of `count` puzzles of `mode`, each reached by skipping the one before.
    std::vector<Grid> boardsOf(int mode, int count) {
        std::vector<Grid> boards;
        Game* game = startGenerated(mode, SceneEntry::Direct);
        for (int i = 0; i < count; ++i) {
            if (game == nullptr) break;
            boards.push_back(game->gameLogic->pieces);
            if (i + 1 == count) break;
            tapNode(game->btnRetry);
            GenericMessageBoxSmall* box = openBox(game);
            if (box == nullptr) break;
            answer(box, true);
            env.step(0.7f);
            Game* next = current();
            if (next == game) break;
            game = next;
            env.step(kEntrance);
        }
        return boards;
    }
};

TEST_F(SeededRun, EachNewPuzzleContinuesTheSequenceAndTheSeedReplaysIt) {
    for (int mode : {GameMode::Endless, GameMode::Blind, GameMode::ReBlind}) {
        SCOPED_TRACE(mode);
        seedRunRandom(20261231);
        const std::vector<Grid> first = boardsOf(mode, 3);
        ASSERT_EQ(first.size(), 3u);
        EXPECT_NE(first[0], first[1]);
        EXPECT_NE(first[1], first[2]);
        EXPECT_NE(first[0], first[2]);
        seedRunRandom(20261231);
        EXPECT_EQ(boardsOf(mode, 3), first);
    }
}

}  // namespace
}  // namespace playtest
