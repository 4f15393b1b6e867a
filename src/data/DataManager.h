#pragma once
// The game's state that outlives a scene: the current mode and stage, the grids of the
// stage about to be played, how the next scene is entered, the saved progress (each
// value with its check value) and the settings switches. Also the stage-file reader, the
// palette and the difficulty labels. One source for each: DataManagerStages.cpp,
// DataManagerProgress.cpp, DataManagerPalette.cpp.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/CalendarDate.h"
#include "data/DailyProgress.h"
#include "data/GameTables.h"
#include "data/ProgressKeys.h"
#include "data/SavedPuzzle.h"
#include "engine/ValueTypes.h"

class SDKBoxMyPlayListener;

// GameMode, the value of DataManager::mode, is in data/GameTables.h with the modes' table.

// The value of DataManager::sceneEntry: how the scene being built was entered.
namespace SceneEntry {
enum Value : int32_t {
    Direct = 0,
    TitleToSelect = 1,
    StageSelectToPlay = 2,
    TimeAttackSelectToPlay = 3,
    PlayToSelect = 4,
    TitleToPlay = 5,
    PlayToTitle = 6,
};
}

class DataManager {
public:
    static constexpr int kNumStages = game_tables::kStageCount;  // progress records; stage n is index n - 1
    static constexpr int kNumAchievements = static_cast<int>(game_tables::kAchievements.size());
    static constexpr int kNumTimeAttack = static_cast<int>(game_tables::kTimeAttackBoards.size());

    static DataManager* getInstance();
    DataManager();

    // --- stage files ---
    // Reads prefix + number + ".dat" into borders and pieces; a missing or empty file
    // gives a board with no cells. Leaves curStage alone.
    void loadStageDataFromFile(int number, std::string prefix);
    // Moves curStage on to the next stage file, back to stage 1 after the last, and loads it.
    void loadNextStageDataFromFile();
    static std::vector<std::string> string_split(std::string text, char separator);

    // --- progress store ---
    void loadData();
    void saveData();
    void loadSettings();
    void saveSettings();
    void loadCoin();
    void saveCoin();
    bool loadField(int* value, int* check, std::string valueKey, std::string checkKey, int salt,
                   int defaultValue);
    static int getEncryptedValue(int value, int salt);
    static bool checkHash(int value, int check, int salt);
    void clearStage(int index);
    int getTotalClearedCount() const;
    int getEarliestUnclearedStage() const;

    // --- the daily puzzle ---
    // The best moves of `date`'s puzzle, progress::kDefaultTaBest when it has not been
    // solved (or lies outside the last kDailyDays dates kept).
    int dailyBest(const CalendarDate& date) const;
    bool dailySolved(const CalendarDate& date) const;
    // A solve of the puzzle of `played` in `moves` on local date `today`: the streak as
    // afterSolve says, and the date's best when it is one of the last kDailyDays dates;
    // both saved at once. True when it was a new best for that date (its first solve, or
    // fewer moves than before).
    bool recordDailySolve(const CalendarDate& played, const CalendarDate& today, int moves);
    // Stores the daily values (the record and the kept dates) and flushes.
    void saveDaily();

    // --- palette and labels ---
    static engine::Color3B getPieceColor(int code);
    static engine::Color3B getBGColor(int index);
    static engine::Color3B getBaseColor(int layer, int shade);
    static std::string getTALabel(int difficulty);

    std::string version;
    int32_t mode = GameMode::Stage;
    engine::Color3B bgColor = engine::Color3B::BLACK;
    int32_t sceneEntry = SceneEntry::Direct;
    int32_t curStage = -1;
    // The date whose puzzle the daily mode plays.
    CalendarDate dailyDate;
    Grid borders{};
    Grid pieces{};
    int32_t coins = 0;
    int32_t coinsCheck = 0;
    std::array<int32_t, kNumStages> cleared{};
    std::array<int32_t, kNumStages> clearedCheck{};
    std::array<int32_t, kNumAchievements> achievementFlags{};
    std::array<int32_t, kNumAchievements> achievementFlagsCheck{};
    std::array<int32_t, kNumTimeAttack> taBest{};
    std::array<int32_t, kNumTimeAttack> taBestCheck{};
    int32_t unlockedGroups = 1;
    int32_t unlockedGroupsCheck = 0;
    // The daily streak, and the last dates' best moves: slot dayNumber % kDailyDays holds
    // one date (its day number, -1 for none) and its best.
    static constexpr int kDailyDays = progress::kDailyDays;
    DailyRecord daily;
    std::array<int32_t, 3> dailyRecordCheck{};  // streak, best streak, last counted day
    std::array<int32_t, kDailyDays> dailyDay{};
    std::array<int32_t, kDailyDays> dailyDayCheck{};
    std::array<int32_t, kDailyDays> dailyMoves{};
    std::array<int32_t, kDailyDays> dailyMovesCheck{};
    int32_t soundOn = 1;
    int32_t musicOn = 1;
    // Every piece and target carries its colour's symbol (1) or only its colour (0).
    int32_t symbolsOn = 0;
    // A saved puzzle the next play scene takes up instead of a new one (once).
    std::optional<SavedPuzzle> puzzleToRestore;
    // The run's one play-services listener, registered with the kit by the constructor.
    SDKBoxMyPlayListener* servicesListener = nullptr;

private:
    // Set the values in the store without flushing it.
    void storeSettings();
    void storeCoin();
    void storeField(int value, int* check, const std::string& valueKey, const std::string& checkKey,
                    int salt);
    bool loadDaily();
    void storeDaily();
};
