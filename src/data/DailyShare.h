#pragma once
// The text a player shares after a daily puzzle: the date, their moves against the best
// possible count, the streak and where the game is played. Nothing about the player (no
// name, no number, no board) goes into it. In the player's language.
#include <string>

#include "core/CalendarDate.h"

// The game's address in shared texts: the build setting CORVANTA_GAME_URL when it is set,
// else where the platform says the game is played (the browser's page), else "".
std::string dailyShareAddress();

// With dailyShareAddress() as the address; a streak of 0 (an earlier day's puzzle) is
// left out, as is an empty address.
std::string dailyShareText(const CalendarDate& date, int moves, int best, int streak);
std::string dailyShareText(const CalendarDate& date, int moves, int best, int streak, const std::string& address);
