/*
 * Plays the puzzle of the date held in DataManager::dailyDate. The moves label, the wait check,
 * the record and the saved number all read that one shared date, so it has to be set before they
 * run; takeUp restores it from a saved puzzle. A solve goes through record, which updates the
 * device's own records first and then sends the result while the date's board is still open.
 */
#include "scenes/play/modes/DailyRules.h"

#include <cstdio>

#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "core/MoveRecord.h"
#include "data/DailyBoard.h"
#include "data/DataManager.h"
#include "data/SavedPuzzle.h"
#include "engine/Engine.h"
#include "locale/LocalString.h"
#include "scenes/SceneRoutes.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"

namespace play {

int32_t DailyRules::mode() const { return GameMode::Daily; }

CalendarDate DailyRules::today() { return daily::today(); }

// The number is ignored: dailyDate picks the puzzle and is left as it was found.
void DailyRules::prepareDirectStart(DataManager& data, int /*number*/) const {
    data.mode = mode();
    data.curStage = -1;
    data.sceneEntry = SceneEntry::TimeAttackSelectToPlay;
    engine::log("direct start: the daily puzzle of %s\n", formatCalendarDate(data.dailyDate).c_str());
}

std::string DailyRules::movesText(int moves) const {
    const CalendarDate& date = DataManager::getInstance()->dailyDate;
    // The fewest moves are known once the puzzle is made.
    const DailyPuzzle* puzzle = readyDailyBoard(date, true);
    // Stays "--" until the puzzle is ready, so the label can be shown during the wait. Sixteen
    // bytes hold any 32-bit int, at most 11 characters and the terminator.
    char best[16] = "--";
    if (puzzle) std::snprintf(best, sizeof best, "%02d", puzzle->best);
    char counts[64];
    std::snprintf(counts, sizeof counts, ": %s\t\tNow: %02d", best, moves);
    return formatCalendarDate(date) + "\t\t" + LocalString::fromEn("Fewest") + counts;
}

bool DailyRules::boardReady() const {
    return readyDailyBoard(DataManager::getInstance()->dailyDate, true) != nullptr;
}

std::string DailyRules::boardWaitText() const {
    // dailyDate may name another day than the current one, so the two are compared on each call.
    const bool forToday = DataManager::getInstance()->dailyDate == today();
    return LocalString::fromEn(forToday ? "Making today's puzzle…" : "Making the day's puzzle…");
}

DailyRules::Recorded DailyRules::record(Game& game) {
    DataManager* data = DataManager::getInstance();
    const CalendarDate date = data->dailyDate;
    const int moves = static_cast<int>(game.moves);
    Recorded recorded;
    // recordDailySolve returns only whether the best improved. Whether the solve counted for the
    // streak is told by lastSolvedDay changing across the call, so its old value has to be read
    // first; a repeat that leaves the day as it was gives false.
    const int64_t countedBefore = data->daily.lastSolvedDay;
    recorded.newBest = data->recordDailySolve(date, today(), moves);
    recorded.countedForStreak = data->daily.lastSolvedDay != countedBefore;
    // A day whose world board has closed would only be refused: its result stays on the device.
    if (daily::boardOpen(date)) {
        SDKBoxBridge::submitScore(moves, dailyBoardName(date), move_record::encode(game.moveRecord()));
    } else {
        engine::log("daily: the board of %s has closed; the result is not sent\n", formatCalendarDate(date).c_str());
    }
    return recorded;
}

// Drops the streak flag; a caller that needs it uses record directly. Each call of either one
// records and submits again, so one solve should go through just one of them.
bool DailyRules::recordSolve(Game& game) const { return record(game).newBest; }

void DailyRules::finishSolve(Game& game) const { game.promptDailyEnd(); }

ModeRules::SceneMaker DailyRules::backScene() const { return &SceneRoutes::dailySelectScene; }

// takeUp turns this number back into the date with dateOfDayNumber, so the two conversions have to
// stay each other's inverse.
int32_t DailyRules::savedNumber() const {
    return static_cast<int32_t>(dayNumber(DataManager::getInstance()->dailyDate));
}

void DailyRules::takeUp(const SavedPuzzle& saved) const {
    DataManager::getInstance()->dailyDate = dateOfDayNumber(saved.stage);
}

}  // namespace play
