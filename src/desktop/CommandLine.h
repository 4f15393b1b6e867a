#pragma once
// The command line of the desktop game. Options live in one struct; registerOptions
// declares them all, so a new option is one field plus one line there.
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/sdl/FrontEndConfig.h"

namespace CLI {
class App;
}

namespace corvanta::desktop {

// The stages --stage can open: s1.dat to s60.dat of resources/stages/, the stage select's
// six groups of ten (the progress store has room for 80, but no stage beyond 60 exists).
inline constexpr int kLastStage = 60;

// Where the game starts instead of the splash (empty fields: the splash, as players know it).
struct StartOptions {
    std::string mode;    // "stage", "endless", "timeattack", "blind", "reblind", "daily": straight into a puzzle
    int stage = 0;       // with stage mode: the stage, 1 to kLastStage (0 = not given: 1)
    int difficulty = -1; // with time attack: 0 easy to 3 very hard (-1 = not given: 0)
    // With the daily puzzle: its date, "YYYY-MM-DD" (empty = today's; a date that is not
    // one is reported and emptied, the run goes on with today's).
    std::string date;
    std::string scene;   // "splash", "title", "stageselect", "timeattackselect"
};

struct Options {
    sdl::FrontEndConfig frontEnd;
    StartOptions start;
    bool symbols = false;      // the colour symbols switch turned on (and kept) at the start
    std::optional<long> seed;  // the random generator's seed for the whole run; none: the clock
    // The score service's address (http or https); empty: scores stay on this computer.
    // Holds the build's default before parsing; --scores-url replaces it.
    std::string scoresUrl;
};

void registerOptions(CLI::App& cli, Options& options);

// Parses the arguments into options. Returns nothing when the game should start, or the
// exit code when it should not: 0 after --help or --version (printed to out), 2 after a
// bad argument (a message on err), a bad build default of the score service's address
// included. A --date that is no date is not a bad argument: a message on err, and today.
std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& options, const std::string& version,
                                    std::ostream& out, std::ostream& err);

}  // namespace corvanta::desktop
