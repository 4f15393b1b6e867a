#pragma once
// The game's one table of its modes, its time-attack boards and its achievements, read
// by the game, the services kits, the score service and the benchmarks. Plain C++ with
// no dependency, so that every one of them can link it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The value of DataManager::mode.
namespace GameMode {
enum Value : int32_t {
    Stage = 0,
    Endless = 1,
    TimeAttack = 2,
    Blind = 3,
    ReBlind = 4,
    Daily = 5,
};
}

namespace game_tables {

// --- modes

// Where a mode's puzzles come from.
enum class BoardSource {
    StageFile,         // a packaged stage file, loaded into DataManager's grids
    EndlessGenerator,  // generated: the endless generator
    BlindGenerator,    // generated: the blind-mode generator
    ReBlindGenerator,  // generated: the re-blind generator
    DailyPuzzle,       // the puzzle of DataManager::dailyDate
};

// What DataManager::curStage holds in a mode.
enum class Numbering {
    Stage,       // the stage, 1 to kStageCount
    Difficulty,  // the time-attack difficulty, 0 to kTimeAttackBoards.size() - 1
    Day,         // the day number of DataManager::dailyDate (days since 1970-01-01)
    None,        // -1
};

struct Mode {
    int32_t mode;          // GameMode
    const char* name;      // its name on the command line
    BoardSource board;
    Numbering numbering;
    const char* filePrefix;  // the stage files' names: prefix + number + ".dat" ("" for none)
    bool countsMoves;      // moves counted, and recorded move by move for the service
    bool earnsStars;       // each puzzle is worth stars for the endless meter
};

inline constexpr int kStageCount = 80;
// The day number of 9999-12-31, the last date a daily puzzle can have.
inline constexpr int kLastDayNumber = 2932896;

inline constexpr std::array<Mode, 6> kModes{{
    {GameMode::Stage, "stage", BoardSource::StageFile, Numbering::Stage, "s", false, false},
    {GameMode::Endless, "endless", BoardSource::EndlessGenerator, Numbering::None, "", false, true},
    {GameMode::TimeAttack, "timeattack", BoardSource::StageFile, Numbering::Difficulty, "ta", true, false},
    {GameMode::Blind, "blind", BoardSource::BlindGenerator, Numbering::None, "", false, false},
    {GameMode::ReBlind, "reblind", BoardSource::ReBlindGenerator, Numbering::None, "", false, false},
    {GameMode::Daily, "daily", BoardSource::DailyPuzzle, Numbering::Day, "", true, false},
}};

// The row of a GameMode, or null.
const Mode* findMode(int32_t mode);
// The row of a command-line name, or null.
const Mode* findModeNamed(std::string_view name);
// Whether `number` is a curStage the mode can play.
bool validNumber(const Mode& mode, int number);

// --- time-attack boards

struct TimeAttackBoard {
    int difficulty;     // curStage in time attack; its stage file is "ta<difficulty>.dat"
    const char* board;  // the leaderboard's name in the services kit and the score service
    const char* label;  // its name on screen, in English (shown through LocalString)
    int fewestMoves;    // the fewest moves that solve it, as the solver proves them
};

inline constexpr std::array<TimeAttackBoard, 4> kTimeAttackBoards{{
    {0, "taeasy", "EASY", 8},
    {1, "tamedium", "MEDIUM", 16},
    {2, "tahard", "HARD", 28},
    {3, "tavhard", "V.HARD", 44},
}};

// The board of a difficulty, or null for any other number.
const TimeAttackBoard* timeAttackBoard(int difficulty);
// The board of a leaderboard name, or null.
const TimeAttackBoard* findTimeAttackBoard(std::string_view board);

// --- achievements and counters

// What an achievement counts.
enum class Goal {
    ClearedStages,  // stages cleared in stage mode
    EndlessStars,   // stars on the endless meter
};

struct Achievement {
    const char* id;     // its name in the services kit and the score service
    int flag;           // its entry in DataManager::achievementFlags
    Goal goal;
    int count;          // the count that unlocks it
    const char* image;  // shown beside it on the achievements screen
    const char* en;     // its name in English, Chinese and Japanese
    const char* zh;
    const char* ja;
};

inline constexpr std::array<Achievement, 5> kAchievements{{
    {"stagemodeclear", 0, Goal::ClearedStages, 50, "btn-trophy.png", "50 Stages Cleared", "通关50个关卡",
     "50ステージクリア"},
    {"endless20", 1, Goal::EndlessStars, 20, "star.png", "20 Endless Stars", "无尽模式20颗星", "エンドレスで星20個"},
    {"endless50", 2, Goal::EndlessStars, 50, "star.png", "50 Endless Stars", "无尽模式50颗星", "エンドレスで星50個"},
    {"endless100", 3, Goal::EndlessStars, 100, "star.png", "100 Endless Stars", "无尽模式100颗星",
     "エンドレスで星100個"},
    {"endless200", 4, Goal::EndlessStars, 200, "star.png", "200 Endless Stars", "无尽模式200颗星",
     "エンドレスで星200個"},
}};

// The achievement of a name, or null.
const Achievement* findAchievement(std::string_view id);
// The stars earned in endless mode, a counter the kits add up.
inline constexpr const char* kEndlessStarsCounter = "endlessstars";

}  // namespace game_tables
