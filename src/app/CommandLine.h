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

namespace corvanta::app {

struct Options {
    sdl::FrontEndConfig frontEnd;
};

void registerOptions(CLI::App& cli, Options& options);

// Parses the arguments into options. Returns nothing when the game should start, or the
// exit code when it should not: 0 after --help or --version (printed to out), 2 after a
// bad argument (a message on err).
std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& options, const std::string& version,
                                    std::ostream& out, std::ostream& err);

}  // namespace corvanta::app
