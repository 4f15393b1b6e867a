#pragma once
// The services kits' screen texts from the game's titles, in the player's language:
// for the desktop and browser programs and for the tools that play the game headless.
#include <optional>
#include <string>

#include "data/DailyBoard.h"
#include "data/DataManager.h"
#include "locale/ServiceTitles.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "services/ServiceIds.h"

namespace corvanta::programs {

// How far the player is towards an achievement, from the saved progress: the stages
// cleared, or the stars earned in endless play.
inline int achievementProgress(const std::string& achievement) {
    const DataManager* data = DataManager::getInstance();
    if (achievement == service_ids::kStageModeClear) return data->getTotalClearedCount();
    return data->coins;
}

// The fewest moves of a daily board's puzzle ("daily-2027-03-01"), 0 for any other board.
// The puzzle is the run's own (data/DailyBoard), made once a run.
inline int dailyBestMoves(const std::string& board) {
    const std::optional<CalendarDate> date = dateOfDailyBoard(board);
    return date ? dailyBoard(*date).best : 0;
}

inline corvanta::local_kit::LocalKitTexts kitTexts() {
    const ServiceTitles titles = serviceTitles();
    corvanta::local_kit::LocalKitTexts texts;
    texts.leaderboards = titles.leaderboards;
    texts.achievements = titles.achievements;
    texts.achievementsTitle = titles.achievementsTitle;
    texts.unlockedHeading = titles.unlockedHeading;
    texts.lockedHeading = titles.lockedHeading;
    texts.noScores = titles.noScores;
    texts.close = titles.close;
    texts.deviceHeading = titles.deviceHeading;
    texts.worldHeading = titles.worldHeading;
    texts.offlineHeading = titles.offlineHeading;
    texts.youLabel = titles.youLabel;
    texts.numberedPlayer = titles.numberedPlayer;
    texts.nameLabel = titles.nameLabel;
    texts.changeName = titles.changeName;
    texts.nameHint = titles.nameHint;
    texts.ok = titles.ok;
    texts.cancel = titles.cancel;
    texts.nameRefused = titles.nameRefused;
    texts.nameUnreachable = titles.nameUnreachable;
    texts.rank = titles.rank;
    texts.moves = titles.moves;
    texts.bestPossible = titles.bestPossible;
    texts.bestMoves = titles.bestMoves;
    texts.bestMovesOf = dailyBestMoves;
    for (const auto& [name, goal] : titles.goals) texts.goals[name] = {goal.icon, goal.target, goal.progress};
    texts.progress = [](const std::string& achievement) { return achievementProgress(achievement); };
    return texts;
}

}  // namespace corvanta::programs
