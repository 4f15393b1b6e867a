// Desktop entry point: parses the command line and starts the game.
#include <iostream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    corvanta::app::Options options;
    if (auto exitCode = corvanta::app::parseCommandLine(argc, argv, options, CORVANTA_VERSION, std::cout, std::cerr)) {
        return *exitCode;
    }
    std::cout << "Corvanta\n";
    return 0;
}
