// The daily puzzle in the play scene: the date's board, the heads-up display, a solve
// recorded and sent once, Back, and a daily puzzle kept for the next run.
#include <optional>

#include "PlayTestSupport.h"
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "core/MoveRecord.h"
#include "data/DailyBoard.h"
#include "data/SavedPuzzle.h"
#include "scenes/GameApp.h"
#include "scenes/SceneRoutes.h"
#include "scenes/Title.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/daily/DailyResultCard.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/play/DirectStart.h"

namespace playtest {
namespace {

constexpr CalendarDate kDate{2026, 12, 31};

class Daily : public PlayTest {
protected:
    Daily() { daily::setTodayForTesting(kDate); }
    ~Daily() override { daily::resetForTesting(); }

    Game* startDaily(const CalendarDate& date = kDate, bool finishEntrance = true) {
        data()->mode = GameMode::Daily;
        data()->curStage = -1;
        data()->dailyDate = date;
        data()->sceneEntry = SceneEntry::TimeAttackSelectToPlay;
        return start(finishEntrance);
    }
    // The result card over the scene, if one is open.
    static DailyResultCard* card(Game* game) {
        for (engine::Node* child : game->getChildren()) {
            if (auto* c = dynamic_cast<DailyResultCard*>(child)) return c;
        }
        return nullptr;
    }
    bool onDailySelect() const {
        engine::Scene* scene = currentScene();
        return scene && dynamic_cast<DailySelect*>(scene->getChildByName("sceneLayer"));
    }
    // Frames until the scene's puzzle is made (in slices, a bounded piece each frame).
    void untilBoardMade(Game* game) {
        for (int frame = 0; frame < 20'000 && game->waitingForBoard; ++frame) env.stepFrames(1);
        ASSERT_FALSE(game->waitingForBoard) << "the puzzle was never made";
    }
    // The label as the scene shows it for a count.
    static std::string label(const CalendarDate& date, int moves) {
        return formatCalendarDate(date) + "\t\tFewest: " + std::to_string(dailyBoard(date).best) + "\t\tNow: " +
               format("%02d", moves);
    }
};

TEST_F(Daily, PlaysTheDatesPuzzleWithTheDateAndTheFewestMovesShown) {
    Game* game = startDaily();
    const DailyPuzzle& puzzle = dailyBoard(kDate);
    EXPECT_EQ(game->gameLogic->borders, puzzle.borders);
    EXPECT_EQ(game->gameLogic->pieces, puzzle.pieces);
    EXPECT_TRUE(game->lblMoves->isVisible());
    EXPECT_FALSE(game->starBar->isVisible());
    EXPECT_EQ(game->lblMoves->getString(), label(kDate, 0));
    // Another date, another board.
    Game* other = startDaily(CalendarDate{2027, 1, 1});
    EXPECT_NE(other->gameLogic->borders, puzzle.borders);
}

// The solve is sent once, with the moves that made it, to the date's board; its result
// card follows, and closing it leads to the daily select screen.
TEST_F(Daily, ASolveIsSentOnceWithItsMovesAndTheResultFollows) {
    Game* game = startDaily();
    const OneMove last = arrangeOneMoveFromSolved(game);
    swipe(game, last.row, last.col, last.dir);
    env.step(0.3f);
    EXPECT_EQ(game->lblMoves->getString(), label(kDate, 1));
    ASSERT_EQ(env.kit.scores.size(), 1u);
    EXPECT_EQ(env.kit.scores[0], std::make_pair(std::string("daily-2026-12-31"), 1));
    ASSERT_EQ(env.kit.records.size(), 1u);
    EXPECT_EQ(env.kit.records[0], move_record::encode(game->moveRecord()));
    EXPECT_EQ(game->moveRecord().size(), 1u);
    EXPECT_GT(largeParticles(game), 0);
    EXPECT_TRUE(game->busy);
    env.step(3.0f);
    EXPECT_EQ(env.kit.scores.size(), 1u);  // nothing more while the result shows
    DailyResultCard* shown = card(game);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->summary().date, kDate);
    EXPECT_EQ(shown->summary().moves, 1);
    EXPECT_EQ(shown->summary().best, dailyBoard(kDate).best);
    EXPECT_TRUE(shown->summary().countedForStreak);  // today's puzzle, first solve
    shown->close();
    env.step(1.5f);
    EXPECT_TRUE(onDailySelect());
    EXPECT_EQ(env.kit.scores.size(), 1u);
}

// A day whose world board has closed (three days back) is kept on the device but not
// sent, since the service would refuse it; its card says the board has closed rather
// than waiting for a rank. Yesterday's board is still open and gets the result.
TEST_F(Daily, ADayWhoseBoardHasClosedIsKeptButNotSent) {
    struct Case {
        CalendarDate date;
        size_t sent;
        const char* rankLine;
    };
    for (const Case& c : {Case{{2026, 12, 28}, 0, "This day's world board has closed"},
                          Case{{2026, 12, 30}, 1, "World rank: waiting to send"}}) {
        env.kit.scores.clear();
        Game* game = startDaily(c.date);
        const OneMove last = arrangeOneMoveFromSolved(game);
        swipe(game, last.row, last.col, last.dir);
        env.step(3.5f);
        EXPECT_EQ(env.kit.scores.size(), c.sent) << formatCalendarDate(c.date);
        EXPECT_EQ(data()->dailyBest(c.date), 1) << formatCalendarDate(c.date);
        DailyResultCard* shown = card(game);
        ASSERT_NE(shown, nullptr) << formatCalendarDate(c.date);
        EXPECT_EQ(shown->lblRank->getString(), c.rankLine) << formatCalendarDate(c.date);
    }
}

// Today's puzzle solved counts for the streak and keeps its best; yesterday's keeps its
// best and leaves the streak alone; a slower solve of today's again is sent but keeps the best.
TEST_F(Daily, ASolveKeepsTheBestAndOnlyTodaysFirstCountsForTheStreak) {
    const CalendarDate today = kDate;
    const CalendarDate yesterday{2026, 12, 30};
    struct Case {
        CalendarDate date;
        int extraMoves;  // moves before the solving one
        int best, streak;
    };
    for (const Case& c : {Case{yesterday, 0, 1, 0}, Case{today, 0, 1, 1}, Case{today, 2, 1, 1}}) {
        Game* game = startDaily(c.date);
        const OneMove last = arrangeOneMoveFromSolved(game);
        for (int i = 0; i < c.extraMoves; ++i) game->updateMoves();  // counted moves on the way
        swipe(game, last.row, last.col, last.dir);
        env.step(0.5f);
        const std::string board = "daily-" + formatCalendarDate(c.date);
        ASSERT_FALSE(env.kit.scores.empty());
        EXPECT_EQ(env.kit.scores.back(), std::make_pair(board, 1 + c.extraMoves));
        EXPECT_EQ(data()->dailyBest(c.date), c.best) << board;
        EXPECT_EQ(data()->daily.streak, c.streak) << board;
    }
    EXPECT_EQ(env.kit.scores.size(), 3u);
}

// Back pressed while the solving piece travels: the scene is leaving when it lands, and
// the solve is still sent, once, without a result over the leaving board.
TEST_F(Daily, ASolveLandingWhileTheSceneLeavesIsStillSentOnce) {
    Game* game = startDaily();
    const OneMove last = arrangeOneMoveFromSolved(game);
    swipe(game, last.row, last.col, last.dir);
    tapNode(game->btnBack);
    ASSERT_TRUE(game->busy);
    env.step(0.3f);
    EXPECT_EQ(card(game), nullptr);
    EXPECT_EQ(env.kit.scores, (std::vector<std::pair<std::string, int>>{{"daily-2026-12-31", 1}}));
    EXPECT_EQ(data()->dailyBest(kDate), 1);
    env.step(1.0f);
    EXPECT_TRUE(onDailySelect());
    EXPECT_EQ(env.kit.scores.size(), 1u);
}

TEST_F(Daily, RetryPlaysTheSameBoardFromNoMoves) {
    Game* game = startDaily();
    arrangeOneMoveFromSolved(game);  // the board played on
    tapNode(game->btnRetry);
    env.step(1.5f);
    Game* again = current();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, game);
    EXPECT_EQ(again->gameLogic->pieces, dailyBoard(kDate).pieces);
    EXPECT_EQ(again->moves, 0);
    EXPECT_TRUE(again->moveRecord().empty());
    EXPECT_TRUE(env.kit.scores.empty());
}

// A daily puzzle left in progress keeps its date: the next run plays that date again.
TEST_F(Daily, APuzzleInProgressKeepsItsDate) {
    Game* game = startDaily();
    const std::optional<SavedPuzzle> puzzle = game->puzzleInProgress();
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle->mode, GameMode::Daily);
    EXPECT_EQ(puzzle->stage, dayNumber(kDate));
    saved_puzzle::save(*puzzle);
    const std::optional<SavedPuzzle> loaded = saved_puzzle::load();
    ASSERT_TRUE(loaded);
    data()->dailyDate = CalendarDate{2027, 1, 1};
    env.runScene(SceneRoutes::restoredPuzzleScene(*loaded));
    env.step(kEntrance);
    Game* restored = current();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(data()->dailyDate, kDate);
    EXPECT_EQ(restored->lblMoves->getString(), label(kDate, 0));
}

// A date whose puzzle is not made yet: the scene comes at once with a word in the board's
// place, made in slices while it answers touches, keys and Back; the board and the fewest
// moves come once made. Dates no other case makes, so that they are really made here.
TEST_F(Daily, AnswersWhileItsPuzzleIsMadeAndShowsTheBoardOnceMade) {
    // Today, a date that takes longer to make than the entrance: Back answers meanwhile.
    const CalendarDate slow{2033, 8, 1};
    daily::setTodayForTesting(slow);
    Game* game = startDaily(slow);
    ASSERT_TRUE(game->waitingForBoard) << "made within the entrance: pick a date that takes longer";
    ASSERT_NE(game->lblWaiting, nullptr);
    EXPECT_EQ(game->lblWaiting->getString(), "Making today's puzzle…");
    EXPECT_EQ(game->lblMoves->getString(), formatCalendarDate(slow) + "\t\tFewest: --\t\tNow: 00");
    tapNode(game->btnBack);
    env.step(1.0f);
    EXPECT_TRUE(onDailySelect());

    // Another day: swipes over the board's place and keys do nothing and keep nothing to
    // restore; the board and the fewest moves come once made.
    const CalendarDate date{2040, 10, 10};
    game = startDaily(date, false);
    ASSERT_TRUE(game->waitingForBoard);
    EXPECT_EQ(game->lblWaiting->getString(), "Making the day's puzzle…");
    env.swipe(worldOf(game->boardLayer), worldOf(game->boardLayer) + delta(Dir::Right, 120));
    env.director()->getEventDispatcher()->injectKey(engine::Key::Right);
    env.frame();
    ASSERT_TRUE(game->waitingForBoard) << "made within a few frames: pick a date that takes longer";
    EXPECT_FALSE(game->puzzleInProgress());
    untilBoardMade(game);
    EXPECT_EQ(game->lblWaiting, nullptr);
    const DailyPuzzle& puzzle = dailyBoard(date);
    EXPECT_EQ(game->gameLogic->borders, puzzle.borders);
    EXPECT_EQ(game->gameLogic->pieces, puzzle.pieces);
    EXPECT_EQ(game->lblMoves->getString(), label(date, 0));
    int cells = 0;
    for (const auto& row : game->borderSprites)
        for (const engine::Sprite* sprite : row) cells += sprite != nullptr;
    EXPECT_GT(cells, 0) << "the board is drawn";
    env.step(kEntrance);
    ASSERT_TRUE(game->puzzleInProgress());
    EXPECT_EQ(game->puzzleInProgress()->pieces, puzzle.pieces);

    // A kept board of a date not made yet in this run: the board at once, the fewest moves
    // once the date is made.
    SavedPuzzle kept = *game->puzzleInProgress();
    const CalendarDate keptDate{2028, 7, 4};
    kept.stage = static_cast<int32_t>(dayNumber(keptDate));
    env.runScene(SceneRoutes::restoredPuzzleScene(kept));
    Game* restored = current();
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->waitingForBoard);
    EXPECT_EQ(restored->gameLogic->pieces, kept.pieces);
    EXPECT_EQ(restored->lblMoves->getString(), formatCalendarDate(keptDate) + "\t\tFewest: --\t\tNow: 00");
    for (int frame = 0; frame < 20'000 && !readyDailyBoard(keptDate); ++frame) env.stepFrames(1);
    env.stepFrames(1);
    EXPECT_EQ(restored->lblMoves->getString(), label(keptDate, 0));
    EXPECT_EQ(restored->gameLogic->pieces, kept.pieces);
}

// The title starts on today's puzzle once shown, a slice a frame, so that the daily button
// usually finds it made.
TEST_F(Daily, TheTitleMakesTodaysPuzzleInSlices) {
    const CalendarDate today{2029, 11, 11};
    daily::setTodayForTesting(today);
    data()->sceneEntry = SceneEntry::Direct;
    env.runScene(SceneRoutes::titleScene());
    auto* title = dynamic_cast<Title*>(currentScene()->getChildByName("sceneLayer"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(advanceDailyBoards(0)) << "today's is being made";
    env.stepFrames(1);
    EXPECT_FALSE(DailyPuzzleMaker(today).done()) << "made in one frame";
    int frames = 1;
    while (!DailyPuzzleMaker(today).done() && frames < 20'000) env.stepFrames(1), ++frames;
    ASSERT_TRUE(DailyPuzzleMaker(today).done());
    env.step(1.2f);
    tapNode(title->btnDaily);
    env.step(1.5f);
    Game* game = current();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->waitingForBoard);
    EXPECT_EQ(game->gameLogic->pieces, dailyBoard(today).pieces);
}

TEST_F(Daily, StartsStraightIntoADateOrToday) {
    env.runScene(play::createDirectStartScene(GameMode::Daily, 0, kDate));
    EXPECT_EQ(data()->mode, GameMode::Daily);
    EXPECT_EQ(data()->dailyDate, kDate);
    ASSERT_NE(current(), nullptr);
    untilBoardMade(current());
    EXPECT_EQ(current()->gameLogic->borders, dailyBoard(kDate).borders);
    daily::setTodayForTesting(CalendarDate{2027, 3, 4});
    env.runScene(play::createDirectStartScene(GameMode::Daily, 0));
    EXPECT_EQ(data()->dailyDate, (CalendarDate{2027, 3, 4}));
}

// The page's ?daily= setting: a date, today's (empty), and what is no date (today's, logged).
TEST_F(Daily, TheDateSettingTakesOnlyRealDates) {
    struct Case {
        const char* text;
        std::optional<CalendarDate> date;
        bool logged;
    };
    for (const Case& c : {Case{"2026-12-31", kDate, false}, Case{"2028-02-29", CalendarDate{2028, 2, 29}, false},
                          Case{"", std::nullopt, false}, Case{"2026-02-30", std::nullopt, true},
                          Case{"31.12.2026", std::nullopt, true}, Case{"1969-12-31", std::nullopt, true},
                          Case{"2026-12-31x", std::nullopt, true}}) {
        const size_t logs = env.app.logs.size();
        EXPECT_EQ(play::dailyDateSetting(c.text), c.date) << c.text;
        EXPECT_EQ(env.app.logs.size() > logs, c.logged) << c.text;
    }
}

}  // namespace
}  // namespace playtest
