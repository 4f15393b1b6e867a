#pragma once
// Stage design: boards described by their target grid (and optionally their piece
// grid), scrambled by random moves from the solved board until the optimal solution
// has the wanted length.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"

namespace design {

struct Entry {
    std::string name;      // "s7", "ta2"
    int minMoves = 0;      // wanted optimal length, inclusive
    int maxMoves = 0;
    Grid targets{};
    std::optional<Grid> pieces;  // given by hand: only checked, never scrambled
    int line = 0;          // where the entry starts in its file
};

// Reads a design file; returns the fault (with its line), or the empty text.
std::string readEntries(std::istream& in, std::vector<Entry>& entries);

struct Outcome {
    bool found = false;
    Grid pieces{};
    int moves = 0;
    size_t expanded = 0;
    int attempts = 0;
};

// Scrambles the solved board of `entry` with random moves (seeded from its name) until
// a board turns up whose proven optimum lies in the wanted range, whose solve expands at
// most `maxExpanded` states, and whose canonical form is not among `taken`.
Outcome scramble(const Entry& entry, size_t maxExpanded, int maxAttempts,
                 const std::vector<std::string>& taken, bool allowBestKnown);

}  // namespace design
