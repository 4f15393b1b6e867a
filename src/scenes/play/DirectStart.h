#pragma once
// Starting a puzzle straight from the command line (--mode, --stage, --difficulty,
// --date) or the page's address (?daily=), without going through the title and the
// select scenes.
#include <cstdint>
#include <optional>
#include <string>

#include "core/CalendarDate.h"

namespace engine {
class Scene;
}

namespace play {

// The GameMode of a command-line mode name: "stage", "endless", "timeattack", "blind",
// "reblind", "daily". Nothing for any other name.
std::optional<int32_t> gameModeFromName(const std::string& name);

// Prepares DataManager for the given GameMode and returns the play scene of it:
//  - loads the saved progress (so that what the puzzle saves adds to it);
//  - stage mode: `number` is the stage (1 to 80); its stage file is loaded;
//  - time attack: `number` is the difficulty (0 to 3); its stage file is loaded;
//  - endless, blind, re-blind: `number` is not used, the board is generated;
//  - daily: `date`'s puzzle (none: today's on this device);
//  - sets mode, curStage and sceneEntry (the entry the menus would have used, so the
//    heads-up display slides in as usual) and starts the music.
// A number out of range is logged and replaced by the first stage or difficulty; an
// unknown mode is logged and plays stage mode. Never returns null.
engine::Scene* createDirectStartScene(int32_t mode, int number, std::optional<CalendarDate> date = std::nullopt);

// The date of a daily-puzzle setting as the page's address gives it ("YYYY-MM-DD"). An
// empty one is today's (none); one that is no date is logged and gives today's too.
std::optional<CalendarDate> dailyDateSetting(const std::string& text);

}  // namespace play
