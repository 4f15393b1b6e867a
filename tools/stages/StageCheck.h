#pragma once
// Checks of the shipped stage files, shared by corvanta-stages and the tests: the strict
// file format, the board rules, an optimal (or best-known) solution replayed through
// GameLogicManager's own moves, and the STAGES.md table.
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Solver.h"

namespace stagecheck {

// Search budget for the table: fixed, so that the table does not depend on the machine.
solver::Options tableOptions();

// The stage files in `dir` in play order: s1.dat, s2.dat, ... up to the first missing
// number, then ta0.dat to ta3.dat where present.
std::vector<std::string> stageNames(const std::string& dir);

std::optional<std::string> readText(const std::string& path);

// Strict reading: exactly two halves of six rows of six decimal codes from -1 to 7, no
// blanks and no line breaks. Fills the grids; returns the fault, or the empty text.
std::string parseStrict(const std::string& text, Grid& borders, Grid& pieces);

// The board rules every shipped stage keeps: NoCell at the same places in both grids,
// each colour as often among the pieces as among the targets, as many empty cells, not
// solved as built. Returns the fault, or the empty text.
std::string checkBoard(const Grid& borders, const Grid& pieces);

// Plays `moves` on a GameLogicManager built from the grids (the way the play scene
// builds a stage board) and checks that each is accepted with its direction and that
// the board ends cleared. Returns the fault, or the empty text.
std::string replay(const Grid& borders, const Grid& pieces, const std::vector<solver::Move>& moves);

struct Row {
    std::string name;       // "s12" or "ta3"
    int cells = 0;
    int pieces = 0;
    int empties = 0;
    std::string colours;    // the colour codes used, e.g. "1 3 5"
    int moves = 0;          // length of the solution found
    bool optimal = false;
    int lowerBound = 0;
};

struct Analysis {
    Row row;
    solver::Result result;
};

Analysis analyse(const std::string& name, const Grid& borders, const Grid& pieces);

// The markdown line of one row, and the whole table document.
std::string tableLine(const Row& row);
std::string tableDocument(const std::vector<Row>& rows);

// The lines of a table document that are stage rows (those starting with "| s" or "| ta").
std::vector<std::string> tableRows(const std::string& document);

// A canonical form of a board under translation, the eight rotations and reflections
// and renaming of the colours: two stages alike have the same form.
std::string canonicalForm(const Grid& borders, const Grid& pieces);

}  // namespace stagecheck
