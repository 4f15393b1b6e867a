/*
 * Reads stage descriptions from text and produces starting boards for them by walking backwards
 * from the solved position. readEntries() builds the entries, with each grid going to the latest
 * stage line. scramble() then makes random walks and passes each result through tests ordered from
 * cheap to costly, with the full solve near the end. Its random numbers come from the entry's
 * name, so the same entry, limits and `taken` list give the same board with the same standard
 * library.
 */
#include "Design.h"

#include <algorithm>
#include <istream>
#include <random>
#include <sstream>

#include "StageCheck.h"
#include "core/Solver.h"

namespace design {
namespace {

// Carriage returns are stripped as well, so files with CRLF line ends read the same. Text made up
// of nothing but these characters becomes empty.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Takes the next six lines as they come: a blank or comment line inside a grid is not skipped but
// fails the length test. lineNo is shared with the caller so that later faults still name the
// right line.
bool readGrid(std::istream& in, int& lineNo, Grid& grid, std::string& fault) {
    for (int r = 0; r < kBoardSize; ++r) {
        std::string line;
        if (!std::getline(in, line)) {
            fault = "line " + std::to_string(lineNo) + ": grid ends early";
            return false;
        }
        ++lineNo;
        line = trim(line);
        if (line.size() != kBoardSize) {
            fault = "line " + std::to_string(lineNo) + ": a grid row has 6 characters";
            return false;
        }
        for (int c = 0; c < kBoardSize; ++c) {
            const char ch = line[c];
            if (ch == '.') {
                grid[r][c] = CellCode::NoCell;
            } else if (ch >= '0' && ch <= '7') {
                grid[r][c] = ch - '0';
            } else {
                fault = "line " + std::to_string(lineNo) + ": '" + std::string(1, ch) + "' is not '.' or 0 to 7";
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Stops at the first fault, and entries read before it stay in the vector, so the result must be
// checked before they are used.
std::string readEntries(std::istream& in, std::vector<Entry>& entries) {
    int lineNo = 0;
    std::string line;
    std::string fault;
    while (std::getline(in, line)) {
        ++lineNo;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "stage") {
            Entry e;
            e.line = lineNo;
            std::string movesWord;
            // The numbers are compared only once all four words have been read, and MIN may equal
            // MAX.
            if (!(words >> e.name >> movesWord >> e.minMoves >> e.maxMoves) || movesWord != "moves" ||
                e.minMoves > e.maxMoves) {
                return "line " + std::to_string(lineNo) + ": expected \"stage NAME moves MIN MAX\"";
            }
            entries.push_back(e);
        } else if (keyword == "targets" || keyword == "pieces") {
            // Without this test, back() would be called on an empty vector.
            if (entries.empty()) return "line " + std::to_string(lineNo) + ": grid before any stage";
            Grid g;
            if (!readGrid(in, lineNo, g, fault)) return fault;
            if (keyword == "targets") {
                entries.back().targets = g;
            } else {
                // Assigning the grid is what gives the optional a value and so marks the pieces as
                // made by hand.
                entries.back().pieces = g;
            }
        } else {
            return "line " + std::to_string(lineNo) + ": unknown keyword \"" + keyword + "\"";
        }
    }
    return {};
}

Outcome scramble(const Entry& entry, size_t maxExpanded, int maxAttempts,
                 const std::vector<std::string>& taken, bool allowBestKnown) {
    Outcome out;
    std::seed_seq seed(entry.name.begin(), entry.name.end());
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (entry.targets[r][c] >= 0) cells.emplace_back(r, c);

    // A proven optimum is the same under any budget that reaches it; a best-known
    // solution is only the table's when found with the table's own budget.
    solver::Options options = stagecheck::tableOptions();
    if (!allowBestKnown) options.maxExpansions = std::min(options.maxExpansions, maxExpanded);
    static constexpr int kDRow[4] = {0, 0, -1, 1}, kDCol[4] = {-1, 1, 0, 0};

    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        // Every rejected walk uses up an attempt, so after a failure this holds maxAttempts,
        // provided that is at least 1.
        out.attempts = attempt;
        // Walks from about the wanted length to several times it.
        std::uniform_int_distribution<int> walkLength(entry.maxMoves, 4 * entry.maxMoves + 8);
        const int steps = walkLength(rng);
        Grid p = entry.targets;
        // No cell has index -1, so the first step has no forbidden move.
        int lastFrom = -1, lastTo = -1;
        for (int s = 0; s < steps; ++s) {
            // Every move of a piece into a neighbouring empty cell, but not straight back.
            std::vector<std::pair<int, int>> moves;  // (from cell, to cell) as r * 6 + c
            for (auto [r, c] : cells) {
                if (p[r][c] <= 0) continue;
                for (int d = 0; d < 4; ++d) {
                    const int rr = r + kDRow[d], cc = c + kDCol[d];
                    // Comparing with 0 rules out both occupied cells and positions without a cell,
                    // which hold -1.
                    if (rr < 0 || rr >= kBoardSize || cc < 0 || cc >= kBoardSize || p[rr][cc] != 0) continue;
                    const int from = r * kBoardSize + c, to = rr * kBoardSize + cc;
                    // If a piece has just gone from cell 7 to cell 8, moving it from 8 to 7 is
                    // left out. Longer loops remain possible.
                    if (from == lastTo && to == lastFrom) continue;
                    moves.emplace_back(from, to);
                }
            }
            // Happens when nothing can move except straight back. The board reached so far still
            // goes on to the tests below.
            if (moves.empty()) break;
            const auto [from, to] = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
            p[to / kBoardSize][to % kBoardSize] = p[from / kBoardSize][from % kBoardSize];
            p[from / kBoardSize][from % kBoardSize] = 0;
            lastFrom = from;
            lastTo = to;
        }
        // A walk can loop back to the solved board, which is no puzzle.
        if (p == entry.targets) continue;
        // A cheap filter before the search: the bound never exceeds the optimum.
        if (solver::estimate(entry.targets, p) > entry.maxMoves) continue;
        // Comparing canonical forms also catches a board that is a turned, mirrored, shifted or
        // recoloured copy of one in `taken`. It is done before the solve because it costs far
        // less.
        const std::string form = stagecheck::canonicalForm(entry.targets, p);
        if (std::find(taken.begin(), taken.end(), form) != taken.end()) continue;
        const solver::Result result = solver::solve(entry.targets, p, options);
        const bool accepted = result.status == solver::Status::Optimal ||
                              (allowBestKnown && result.status == solver::Status::BestKnown);
        // With allowBestKnown the search runs on the table's larger budget, so a proven optimum
        // may have needed more than maxExpanded states and is turned down here. A best-known
        // result is exempt from that limit.
        if (!accepted || (result.status == solver::Status::Optimal && result.expanded > maxExpanded)) continue;
        const int moves = static_cast<int>(result.moves.size());
        if (moves < entry.minMoves || moves > entry.maxMoves) continue;
        out.found = true;
        out.pieces = p;
        out.moves = moves;
        out.expanded = result.expanded;
        return out;
    }
    return out;
}

}  // namespace design
