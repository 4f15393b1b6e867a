// The daily puzzle's screens: the title's button, the select of the last seven days and
// the result card, by touch, by keys and by back.
#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "locale/LocalString.h"
#include "scenes/GameApp.h"
#include "scenes/SceneRoutes.h"
#include "scenes/Title.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/daily/DailyResultCard.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/daily/DailyTexts.h"
#include "scenes/play/Game.h"
#include "core/DailyPuzzle.h"
#include "services/DailyRanks.h"

namespace scenetest {
namespace {

using engine::Key;

// The last day of a year, so stepping one day on crosses both a month and a year.
constexpr CalendarDate kNewYearsEve{2026, 12, 31};

// Fixture with a fixed today and known best counts, so that labels can be compared word for word
// and no solver runs unless a test asks for it.
class DailyTest : public SceneTest {
protected:
    DailyTest() {
        setToday(kNewYearsEve);
        // The puzzles' best counts without running the solver for every date.
        for (int i = -10; i <= 10; ++i) daily::rememberBestPossible(daily::addDays(kNewYearsEve, i), 8);
    }
    // The faked day, counts and share live in the daily module, not in the fixture, so they are
    // reset here for the next test.
    ~DailyTest() override { daily::resetForTesting(); }
    void setToday(const CalendarDate& date) { daily::setTodayForTesting(date); }
    void key(Key k) {
        // The key is followed by one frame, so its effect on the focus can be checked at once.
        env.director()->getEventDispatcher()->injectKey(k);
        env.frame();
    }
    engine::MenuItem* focused() const { return env.director()->getKeyFocus()->focused(); }

    Title* startTitle() {
        env.runScene(Title::createScene());
        // Lets the title's intro finish, so that the buttons are at rest when tapped.
        env.step(1.2f);
        return current<Title>();
    }
    DailySelect* startSelect(int entry = SceneEntry::TitleToSelect) {
        // The entry is set before the scene is created, so that the select is built with it.
        data()->sceneEntry = entry;
        env.runScene(DailySelect::createScene());
        env.step(1.2f);
        return current<DailySelect>();
    }
    // A card over the title (standing in for the play scene), settled.
    DailyResultCard* showCard(const DailySolveSummary& solve, int* closes = nullptr) {
        // Each call runs a new title and puts the card on that one. The solve is only handed to
        // the card and not recorded, which is why the streak on it stays 0. If given, the counter
        // behind closes goes up by one per call of the card's callback and must outlive the card.
        Title* title = startTitle();
        DailyResultCard* card = DailyResultCard::create(solve, [closes] {
            if (closes) ++*closes;
        });
        EXPECT_NE(card, nullptr);
        // The high z-order keeps the card above everything on the title.
        title->addChild(card, 99999);
        // Time for the card to finish opening.
        env.step(0.5f);
        return card;
    }
};

TEST_F(DailyTest, TheTitlesButtonShowsTodayAndWhetherItIsSolved) {
    Title* title = startTitle();
    ASSERT_NE(title->btnDaily, nullptr);
    EXPECT_EQ(title->lblDailyTitle->getString(), "Daily puzzle");
    EXPECT_EQ(title->lblDailyDate->getString(), "Dec 31");
    EXPECT_FALSE(title->dailyTick->isVisible());
    // Above Play, as wide, and the whole of it on screen.
    EXPECT_EQ(title->btnDaily->getPositionX(), title->btnPlay->getPositionX());
    EXPECT_GT(title->btnDaily->getPositionY(), title->btnPlay->getPositionY());
    EXPECT_EQ(title->btnDaily->getContentSize().width, title->btnPlay->getContentSize().width);

    // Solving today changes the button only on a title built afterwards, so the title is started
    // again before each reading.
    data()->recordDailySolve(kNewYearsEve, kNewYearsEve, 9);
    title = startTitle();
    EXPECT_EQ(title->lblDailyDate->getString(), "Dec 31 · Done");
    EXPECT_TRUE(title->dailyTick->isVisible());
    // Yesterday's solve does not make today done.
    setToday(daily::addDays(kNewYearsEve, 1));
    // With today moved to Jan 1, the recorded solve belongs to Dec 31, so the tick must go
    // although the record is still there.
    title = startTitle();
    EXPECT_EQ(title->lblDailyDate->getString(), "Jan 1");
    EXPECT_FALSE(title->dailyTick->isVisible());
}

TEST_F(DailyTest, OneTapOnTheTitleStartsTodaysPuzzle) {
    Title* title = startTitle();
    tap(title->btnDaily);
    // A second tap while the title is already leaving: it must add neither a click nor a change of
    // mode, which the checks below show by one click and Daily.
    tap(title->btnPlay);
    env.step(0.8f);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(data()->mode, GameMode::Daily);
    EXPECT_EQ(data()->sceneEntry, SceneEntry::TitleToPlay);
    // A daily puzzle has no stage number; its date, checked next, says which puzzle it is.
    EXPECT_EQ(data()->curStage, -1);
    EXPECT_EQ(data()->dailyDate, kNewYearsEve);
    EXPECT_NE(current<Game>(), nullptr);
}

TEST_F(DailyTest, AnOpenFanPutsTheDailyButtonAsideAndBringsItBack) {
    Title* title = startTitle();
    // Each fan button is a toggle: the first tap opens its fan, the second closes it, and the
    // daily button must follow both times.
    for (engine::MenuItemImage* fanButton : {title->btnExtraModes, title->btnSettings}) {
        tap(fanButton);
        env.step(0.5f);
        EXPECT_FALSE(title->btnDaily->isEnabled());
        EXPECT_EQ(title->btnDaily->getOpacity(), 0);
        tap(title->btnDaily);  // under the fan's items: nothing starts
        env.step(0.8f);
        // The same Title object is still current, so the tap neither started a puzzle nor rebuilt
        // the screen.
        EXPECT_EQ(current<Title>(), title);
        tap(fanButton);
        env.step(0.5f);
        EXPECT_TRUE(title->btnDaily->isEnabled());
        EXPECT_EQ(title->btnDaily->getOpacity(), 255);
    }
}

TEST_F(DailyTest, TheSelectListsTodayAndTheSixDaysBefore) {
    struct Case {
        CalendarDate today;
        std::vector<std::string> shown;
    };
    // The dates cross a year's end, a leap February and a common one: six days before Mar 2, 2028
    // is Feb 25 because Feb 29 is counted, while Mar 1, 2027 steps straight to Feb 28.
    const std::vector<Case> cases = {
        {{2027, 1, 3}, {"Today", "Jan 2", "Jan 1", "Dec 31", "Dec 30", "Dec 29", "Dec 28"}},
        {{2028, 3, 2}, {"Today", "Mar 1", "Feb 29", "Feb 28", "Feb 27", "Feb 26", "Feb 25"}},
        {{2027, 3, 1}, {"Today", "Feb 28", "Feb 27", "Feb 26", "Feb 25", "Feb 24", "Feb 23"}},
        {{2026, 12, 31}, {"Today", "Dec 30", "Dec 29", "Dec 28", "Dec 27", "Dec 26", "Dec 25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatCalendarDate(c.today));
        setToday(c.today);
        // Most of these dates lie outside the fixture's range, so their counts are given here to
        // keep the solver out of the test.
        for (int i = 0; i < DailySelect::kDays; ++i) daily::rememberBestPossible(daily::addDays(c.today, -i), 40);
        DailySelect* s = startSelect();
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < DailySelect::kDays; ++i) {
            EXPECT_EQ(s->days[i], daily::addDays(c.today, -i)) << i;
            EXPECT_EQ(s->lblDay[i]->getString(), c.shown[i]) << i;
        }
    }
    // Each row by its date across the year's end, at rest inside the screen, newest on top.
    EXPECT_EQ(formatCalendarDate(daily::addDays({2027, 1, 3}, -6)), "2026-12-28");
    // Today is still the last case's, Dec 31, 2026.
    DailySelect* s = startSelect();
    const engine::Size size = env.visibleSize();
    for (int i = 0; i < DailySelect::kDays; ++i) {
        // The box is measured in world coordinates, so it can be compared with the visible size
        // whatever node the row hangs on.
        const engine::Rect box = engine::KeyFocus::worldBox(s->btnDay[i]);
        EXPECT_GE(box.getMinX(), 0) << i;
        EXPECT_LE(box.getMaxX(), size.width) << i;
        EXPECT_GE(box.getMinY(), 0) << i;
        if (i > 0) {
            // Y grows upwards, so an older day further down has the smaller value.
            EXPECT_LT(s->btnDay[i]->getPositionY(), s->btnDay[i - 1]->getPositionY());
        }
    }
}

TEST_F(DailyTest, RowsShowEachDaysResultAgainstTheFewestMoves) {
    DailySelect* s = startSelect();
    for (int i = 0; i < DailySelect::kDays; ++i) {
        // The 8 is the count the fixture gave to every date near today.
        EXPECT_EQ(s->lblResult[i]->getString(), "Not solved · fewest 8") << i;
        EXPECT_FALSE(s->tick[i]->isVisible()) << i;
    }
    EXPECT_EQ(s->lblStreak->getString(), "Streak 0 · best 0");

    env.app.language = "zh";
    // The select is started again after each change of language, as its labels get their text when
    // it is built.
    s = startSelect();
    EXPECT_EQ(s->lblDay[0]->getString(), "今天");
    EXPECT_EQ(s->lblDay[1]->getString(), "12月30日");
    EXPECT_EQ(s->lblResult[1]->getString(), "未解开 · 最少8步");
    env.app.language = "ja";
    s = startSelect();
    EXPECT_EQ(s->lblDay[6]->getString(), "12月25日");
    EXPECT_EQ(s->lblStreak->getString(), "連続0日 · 最長0日");
    // Back to English before the results below are compared.
    env.app.language = "en";

    const CalendarDate yesterday = daily::addDays(kNewYearsEve, -1);
    data()->recordDailySolve(yesterday, yesterday, 11);
    data()->recordDailySolve(kNewYearsEve, kNewYearsEve, 9);
    // The third record is a replay of today: the row shows the better 8 instead of 9, and the
    // streak stays at 2, since it counts days and not solves.
    data()->recordDailySolve(kNewYearsEve, kNewYearsEve, 8);  // a better replay
    s = startSelect();
    EXPECT_EQ(s->lblResult[0]->getString(), "Solved in 8 · fewest 8");
    EXPECT_EQ(s->lblResult[1]->getString(), "Solved in 11 · fewest 8");
    EXPECT_TRUE(s->tick[0]->isVisible());
    // Row 2 is Dec 29, which has no solve.
    EXPECT_FALSE(s->tick[2]->isVisible());
    EXPECT_EQ(s->lblStreak->getString(), "Streak 2 · best 2");
}

TEST_F(DailyTest, TheFewestMovesComeOneDayAtATimeAndOncePerRun) {
    // Far outside the dates the fixture fills in, so the select has to work the counts out itself.
    const CalendarDate today{2030, 1, 10};  // no count known yet
    setToday(today);
    data()->sceneEntry = SceneEntry::TitleToSelect;
    // The scene is run by hand because startSelect() steps 1.2 seconds, past the quiet stretch
    // that the next check is about.
    env.runScene(DailySelect::createScene());
    DailySelect* s = current<DailySelect>();
    ASSERT_NE(s, nullptr);
    env.step(0.7f);
    EXPECT_FALSE(daily::knownBestPossible(today)) << "none made while building and sliding in";
    // Made in slices, a bounded piece each frame, today's first.
    int frames = 0;
    while (!daily::knownBestPossible(today) && frames < 20'000) env.stepFrames(1), ++frames;
    // The loop above stops at 20,000 frames, so a count that never comes fails here instead of
    // hanging the test.
    EXPECT_TRUE(daily::knownBestPossible(today)) << "today's first";
    // When today's count is ready, yesterday's must still be unknown: the days are worked through
    // in turn and not side by side.
    EXPECT_FALSE(daily::knownBestPossible(daily::addDays(today, -1))) << "one at a time";
    // A count done in one go would stall the screen for a frame, so it must take more than two.
    EXPECT_GT(frames, 2) << "made in one frame";
    while (!daily::knownBestPossible(s->days[DailySelect::kDays - 1]) && frames < 100'000) env.stepFrames(1), ++frames;
    // The loop ends when the oldest day's count is known; this gives its row time to show it.
    env.step(0.75f);
    for (int i = 0; i < DailySelect::kDays; ++i) {
        const std::optional<int> best = daily::knownBestPossible(s->days[i]);
        ASSERT_TRUE(best) << i;
        // The expected text is built by the same function from the known count, as the numbers
        // themselves are not fixed in this test.
        EXPECT_EQ(s->lblResult[i]->getString(), daily_texts::resultText(daily::kNotSolved, *best)) << i;
    }
    // The next visit shows them from the start.
    s = startSelect();
    // Read straight after the slide in, without waiting for frames of solving as the first visit
    // had to.
    EXPECT_EQ(s->lblResult[6]->getString(), daily_texts::resultText(daily::kNotSolved, daily::bestPossible(s->days[6])));
}

TEST_F(DailyTest, ADayStartsItsPuzzleAndPressesWhileLeavingAreIgnored) {
    DailySelect* s = startSelect();
    tap(s->btnDay[3]);
    // Two more presses while the select is leaving. Had either been taken, there would be a second
    // click, and the date or the screen below would differ.
    tap(s->btnDay[0]);
    tap(s->btnBack);
    EXPECT_EQ(clicks(), 1);
    env.step(0.6f);
    // The change has not happened yet 0.6 seconds after the taps; the further 0.2 take it past the
    // 0.75 mark.
    EXPECT_EQ(current<DailySelect>(), s);  // 0.75 s after the press
    env.step(0.2f);
    EXPECT_EQ(data()->mode, GameMode::Daily);
    // Row 3 is three days before Dec 31.
    EXPECT_EQ(data()->dailyDate, (CalendarDate{2026, 12, 28}));
    EXPECT_NE(current<Game>(), nullptr);
}

TEST_F(DailyTest, BackGoesToTheTitleByItsButtonAndByTheBackPress) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "back press");
        // Each round counts its own clicks, so the sounds of the round before are dropped.
        env.audio.effects.clear();
        DailySelect* s = startSelect();
        if (byButton) {
            tap(s->btnBack);
        } else {
            EXPECT_TRUE(engine::requestBack());
        }
        // Tapped after leaving has begun, so it must start no puzzle.
        tap(s->btnDay[0]);
        env.step(0.8f);
        EXPECT_NE(current<Title>(), nullptr);
        // Both ways out sound one click: the back press acts like the button, and the tap on the
        // row adds nothing.
        EXPECT_EQ(clicks(), 1);
    }
    // The routes reach the select too.
    SceneRoutes::showDailySelect();
    env.step(1.2f);
    EXPECT_NE(current<DailySelect>(), nullptr);
}

TEST_F(DailyTest, KeysReachEveryControl) {
    // The title: the daily button is one of the main menu's, above Play.
    Title* title = startTitle();
    // Play has the focus at first, although the daily button is above it.
    EXPECT_EQ(focused(), title->btnPlay);
    key(Key::Up);
    EXPECT_EQ(focused(), title->btnDaily);
    key(Key::Confirm);
    env.step(0.8f);
    EXPECT_EQ(data()->mode, GameMode::Daily);

    // The select: from today's row through every row and Back, round to today.
    DailySelect* s = startSelect();
    ASSERT_EQ(focused(), s->btnDay[0]);
    std::vector<engine::MenuItem*> seen;
    // One step for each of the seven rows and one for Back. Eight steps finding eight different
    // controls, and then today's row again, mean that each is visited exactly once; the order is
    // not checked.
    for (int i = 0; i < DailySelect::kDays + 1; ++i) {
        seen.push_back(focused());
        key(Key::Down);
    }
    EXPECT_EQ(focused(), s->btnDay[0]);
    for (engine::MenuItem* item : s->btnDay) EXPECT_NE(std::find(seen.begin(), seen.end(), item), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), s->btnBack), seen.end());
    key(Key::Back);
    env.step(0.8f);
    EXPECT_NE(current<Title>(), nullptr);

    // The card: its two buttons only, starting on Continue; Back is Continue.
    int closes = 0;
    DailyResultCard* card = showCard({kNewYearsEve, 9, 8, true}, &closes);
    EXPECT_EQ(focused(), card->btnContinue);
    // With two buttons on the card, Left from Continue goes to Share and Left again comes round to
    // Continue.
    key(Key::Left);
    EXPECT_EQ(focused(), card->btnShare);
    key(Key::Left);
    EXPECT_EQ(focused(), card->btnContinue) << "round the card's buttons, never the title's behind";
    // The Back key runs the same callback as Continue, and only once.
    key(Key::Back);
    EXPECT_EQ(closes, 1);
}

TEST_F(DailyTest, TheCardShowsTheSolveAndTheRankOnceTheServiceTellsIt) {
    DailyResultCard* card = showCard({kNewYearsEve, 9, 8, true});
    EXPECT_EQ(card->lblTitle->getString(), "Solved! Dec 31");
    EXPECT_EQ(card->lblMoves->getString(), "9 moves");
    EXPECT_EQ(card->lblBest->getString(), "Best possible 8");
    EXPECT_EQ(card->lblRank->getString(), "World rank: waiting to send");
    // No solve was recorded in this test, so the streak is 0 although the card shows one.
    EXPECT_EQ(card->lblStreak->getString(), "Streak 0 · best 0");

    // The kit's answers as the listener records them: another date's changes nothing;
    // this date's shows at once, and every later one.
    DailyRanks::record(dailyBoardName(daily::addDays(kNewYearsEve, -1)), {3, 40, 0, 39});
    EXPECT_EQ(card->lblRank->getString(), "World rank: waiting to send");
    struct Case {
        // As the texts below show, the values are the rank, the number of players, how many share
        // the rank, and the best possible count.
        BoardRank rank;
        const char* shown;
    };
    // The same card is kept through all the answers, so each must replace the text before it. A
    // rank of 0 means the score was sent but its place is unknown. The last answer, 7 of 351, is
    // the one that later cards start with.
    for (const Case& c : std::vector<Case>{{{12, 345, 0, 8}, "World rank 12 of 345"},
                                           {{1, 351, 4, 8}, "World rank 1 of 351, shared with 4"},
                                           {{0, 0, 0, 0}, "Sent; the world rank is not known yet"},
                                           {{7, 351, 0, 8}, "World rank 7 of 351"}}) {
        DailyRanks::record(dailyBoardName(kNewYearsEve), c.rank);
        EXPECT_EQ(card->lblRank->getString(), c.shown);
    }
    // An answer's best possible count is the date's from then on.
    DailyRanks::record(dailyBoardName({2030, 5, 5}), {2, 10, 0, 44});
    // The date lies outside the fixture's range, so the 44 can only have come from the answer.
    EXPECT_EQ(daily::knownBestPossible({2030, 5, 5}), 44);

    // A card made after the answer shows it from the start; a perfect solve says so.
    card = showCard({kNewYearsEve, 8, 8, false});
    EXPECT_EQ(card->lblRank->getString(), "World rank 7 of 351");
    EXPECT_EQ(card->lblBest->getString(), "Best possible 8: perfect!");

    env.app.language = "ja";
    card = showCard({kNewYearsEve, 9, 8, true});
    EXPECT_EQ(card->lblRank->getString(), "世界ランク：351人中7位");
    EXPECT_EQ(card->lblMoves->getString(), "9手");

    // A card that has gone hears nothing more.
    tap(card->btnContinue);
    // Long enough for the card to shrink away and be released before the next answer is recorded.
    env.step(0.6f);
    // There is no label left to check: the test only needs the answer and the next frame to pass
    // without reaching the released card.
    DailyRanks::record(dailyBoardName(kNewYearsEve), {5, 360, 0, 8});
    env.frame();
}

TEST_F(DailyTest, TheCardSaysWhatTheSolveCountedFor) {
    struct Case {
        CalendarDate date;
        bool counted;
        const char* note;
    };
    // The note depends on the date as well as on counted: an uncounted solve of today is a replay,
    // while one of Dec 28 is a past day.
    const std::vector<Case> cases = {
        {kNewYearsEve, true, "A new puzzle comes tomorrow"},
        {kNewYearsEve, false, "A replay: your first solve counted for the streak,\nyour best counts on the board"},
        {{2026, 12, 28}, false, "A past day: it counts on its own board,\nnot for the streak"},
    };
    for (const Case& c : cases) {
        DailyResultCard* card = showCard({c.date, 10, 8, c.counted});
        EXPECT_EQ(card->lblNote->getString(), c.note);
    }
}

TEST_F(DailyTest, ShareHandsTheTextToThePlatformAndSaysWhereItWent) {
    std::vector<std::string> shared;
    std::function<void(daily::ShareOutcome)> answer;
    daily::setShareForTesting([&](const std::string& text, std::function<void(daily::ShareOutcome)> done) {
        shared.push_back(text);
        answer = std::move(done);
    });
    DailyResultCard* card = showCard({kNewYearsEve, 9, 8, true});
    EXPECT_FALSE(card->lblShared->isVisible());
    tap(card->btnShare);
    ASSERT_EQ(shared.size(), 1u);
    // The text is expected to carry the current streak, so it is built from the same value here.
    EXPECT_EQ(shared[0], daily::shareText(kNewYearsEve, 9, 8, daily::currentStreak()));
    EXPECT_NE(shared[0].find("2026-12-31"), std::string::npos) << shared[0];
    EXPECT_FALSE(card->lblShared->isVisible()) << "nothing said before the platform answers";

    struct Case {
        daily::ShareOutcome outcome;
        const char* said;  // nullptr: nothing shown
    };
    // The order matters for Cancelled: it follows Shared, so the card must hide a message that is
    // already on screen.
    for (const Case& c : std::vector<Case>{{daily::ShareOutcome::Copied, "Copied"},
                                           {daily::ShareOutcome::Shared, "Shared"},
                                           {daily::ShareOutcome::Cancelled, nullptr},
                                           {daily::ShareOutcome::Unavailable, "Sharing is not available here"}}) {
        // Each outcome gets a tap of its own, which stores a new callback in answer.
        tap(card->btnShare);
        ASSERT_TRUE(answer);
        answer(c.outcome);
        EXPECT_EQ(card->lblShared->isVisible(), c.said != nullptr);
        if (c.said) {
            EXPECT_EQ(card->lblShared->getString(), c.said);
        }
    }
    // The first tap and the four in the loop: each one reaches the platform once.
    EXPECT_EQ(shared.size(), 5u);
    // Sharing leaves the card open; only Continue or Back closes it.
    EXPECT_FALSE(card->isClosing());

    // An answer that comes after the card has gone changes nothing (and does not crash).
    tap(card->btnShare);
    // Continue is pressed while the sixth share is still waiting for its answer.
    tap(card->btnContinue);
    env.step(0.6f);  // shrunk away and released
    answer(daily::ShareOutcome::Copied);
}

TEST_F(DailyTest, ContinueClosesTheCardOnceAndTouchesBehindItAreTaken) {
    int closes = 0;
    DailyResultCard* card = showCard({kNewYearsEve, 9, 8, true}, &closes);
    Title* title = current<Title>();
    // The tap lands where the settings button is, but the card above has to take it, so the fan
    // stays closed.
    tap(title->btnSettings);  // under the card's shade
    env.step(0.5f);
    EXPECT_FALSE(title->settingsOpen);
    // The card leaves its parent when it closes; this reference keeps the object alive so that
    // getParent() can still be read.
    engine::RefPtr<engine::Node> keep(card);
    tap(card->btnContinue);
    // The second tap comes while the card is closing and must not run the callback again.
    tap(card->btnContinue);
    engine::requestBack();  // taken by the closing card: nothing more
    EXPECT_EQ(closes, 1);
    env.step(0.5f);
    EXPECT_EQ(card->getParent(), nullptr) << "gone";
    // The same tap that was swallowed before now opens the fan, so the card's hold on touches went
    // with it.
    tap(title->btnSettings);
    env.step(0.5f);
    EXPECT_TRUE(title->settingsOpen) << "the title takes touches again";
}

TEST_F(DailyTest, TurnedTheSelectAndTheCardStayWholeOnTheNewScreen) {
    GameApp app;
    // Turns the screen in the order the app is told of it: the notice first, then the new frame
    // size, then the notice that it has changed.
    auto turnTo = [&](float width, float height) {
        app.applicationScreenSizeWillChange();
        env.director()->getOpenGLView()->setFrameSize(width, height);
        app.applicationScreenSizeDidChange(static_cast<int>(width), static_cast<int>(height));
    };
    auto inside = [&](engine::Node* node) {
        const engine::Rect box = engine::KeyFocus::worldBox(node);
        const engine::Size size = env.visibleSize();
        // Touching the edge still counts as inside.
        return box.getMinX() >= 0 && box.getMaxX() <= size.width && box.getMinY() >= 0 && box.getMaxY() <= size.height;
    };
    DailySelect* s = startSelect();
    // The card lies over the select this time, so one turn tests the layout of both. It is never
    // closed here, so it gets no callback.
    DailyResultCard* card = DailyResultCard::create({kNewYearsEve, 9, 8, true}, nullptr);
    s->addChild(card, 99999);
    env.step(0.5f);
    // Landscape and then portrait, so the layout is checked after a turn each way.
    for (const engine::Size frame : {engine::Size(1920, 1280), engine::Size(1280, 1920)}) {
        turnTo(frame.width, frame.height);
        // Time for everything to reach its new place before it is measured.
        env.step(1.5f);
        for (engine::Node* row : s->btnDay) EXPECT_TRUE(inside(row)) << frame.width;
        EXPECT_TRUE(inside(s->btnBack)) << frame.width;
        EXPECT_TRUE(inside(card->panel)) << frame.width;
        EXPECT_TRUE(inside(card->btnShare) && inside(card->btnContinue)) << frame.width;
        // The card's centre must be the middle of the visible area: half its width and half its
        // height, taken anew after each turn.
        EXPECT_EQ(worldOf(card->card), env.visibleSize().width / 2 * Vec2(1, 0) + env.visibleSize().height / 2 * Vec2(0, 1));
    }
}

}  // namespace
}  // namespace scenetest
