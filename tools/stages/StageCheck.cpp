/*
 * Turns stage text into a pair of grids, judges them and reports on them. A full check takes a
 * stage from readText through parseStrict and checkBoard to analyse, which solves it, and on to
 * replay, which plays the found moves on the game's own board logic. Faults travel as text, the
 * empty text meaning none. analyse also fills the Row that tableLine and tableDocument print, and
 * canonicalForm gives a key by which stages that are alike can be spotted. The state shared with
 * the game is the DataManager singleton, which replay borrows and puts back.
 */
#include "StageCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "data/StageText.h"

namespace stagecheck {

// Changing either limit can change the moves, solution and lower bound columns, so STAGES.md then
// has to be written again or its check fails.
solver::Options tableOptions() {
    solver::Options o;
    o.maxExpansions = 1'500'000;
    o.maxWeightedExpansions = 300'000;
    return o;
}

namespace {

// "s7", "ta2": appended rather than made with "s" + std::to_string(n), which GCC 12 at -O3
// takes for an overlapping copy (-Werror=restrict).
std::string stageName(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

}  // namespace

std::vector<std::string> stageNames(const std::string& dir) {
    namespace fs = std::filesystem;
    const auto exists = [&](const std::string& name) { return fs::exists(fs::path(dir) / (name + ".dat")); };
    std::vector<std::string> names;
    // The numbering has to be unbroken: with s1, s2 and s4 in the folder the loop stops at 3 and
    // s4 is not listed. The ta files are tested one by one, so a gap there skips only itself.
    for (int n = 1; exists(stageName("s", n)); ++n) names.push_back(stageName("s", n));
    for (int k = 0; k < 4; ++k) {
        if (exists(stageName("ta", k))) names.push_back(stageName("ta", k));
    }
    return names;
}

std::optional<std::string> readText(const std::string& path) {
    // Binary mode keeps the bytes as stored, so parseStrict sees stray line breaks and a table can
    // be compared byte for byte. An empty file gives the empty text, not nullopt.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The grids are filled while the text is read, so after a fault they may hold a mix of new and old
// values and must not be used. Rows and columns in the fault text count from 0.
std::string parseStrict(const std::string& text, Grid& borders, Grid& pieces) {
    const std::vector<std::string> halves = stage_text::split(text, '+');
    if (halves.size() != 2) return "expected two grids joined by '+', found " + std::to_string(halves.size()) + " parts";
    Grid* grids[2] = {&borders, &pieces};
    for (int h = 0; h < 2; ++h) {
        const std::string which = h == 0 ? "target grid" : "piece grid";
        const std::vector<std::string> rows = stage_text::split(halves[h], '|');
        if (rows.size() != kBoardSize) return which + ": expected 6 rows, found " + std::to_string(rows.size());
        for (int r = 0; r < kBoardSize; ++r) {
            const std::vector<std::string> values = stage_text::split(rows[r], ',');
            if (values.size() != kBoardSize) {
                return which + " row " + std::to_string(r) + ": expected 6 values, found " + std::to_string(values.size());
            }
            for (int c = 0; c < kBoardSize; ++c) {
                const std::string& v = values[c];
                // The empty test comes first because v[0] is read next. A lone "-" has nothing
                // left after its sign, which all_of would accept, so the last test turns it away.
                const bool number = !v.empty() && v.size() <= 2 &&
                                    std::all_of(v.begin() + (v[0] == '-' ? 1 : 0), v.end(),
                                                [](char ch) { return ch >= '0' && ch <= '9'; }) &&
                                    v != "-";
                const int32_t code = number ? stage_text::toInt(v) : 0;
                // Writing the code back catches spellings that are in range but not plain: "07"
                // reads as 7 and "-0" as 0, and neither matches its own text. "10" fails the range
                // test.
                if (!number || code < CellCode::NoCell || code > CellCode::LastColor ||
                    std::to_string(code) != v) {
                    return which + " row " + std::to_string(r) + " column " + std::to_string(c) +
                           ": \"" + v + "\" is not a cell code from -1 to 7";
                }
                (*grids[h])[r][c] = code;
            }
        }
    }
    return {};
}

std::string checkBoard(const Grid& borders, const Grid& pieces) {
    std::string fault = solver::validate(borders, pieces);
    if (!fault.empty()) return fault;
    if (borders == pieces) return "solved as built";
    return {};
}

std::string replay(const Grid& borders, const Grid& pieces, const std::vector<solver::Move>& moves) {
    // The board takes its grids from DataManager when it is constructed, so they are lent to the
    // singleton for that moment. Restoring comes before the first return, so no verdict below
    // leaves the game's data changed.
    DataManager* data = DataManager::getInstance();
    const int32_t savedMode = data->mode;
    const Grid savedBorders = data->borders, savedPieces = data->pieces;
    data->mode = GameMode::Stage;
    data->borders = borders;
    data->pieces = pieces;
    GameLogicManager board;
    data->mode = savedMode;
    data->borders = savedBorders;
    data->pieces = savedPieces;

    // Without this test a cleared board with an empty move list would pass, as the loop would not
    // run and the final test would hold.
    if (board.isStageCleared()) return "the board is cleared before the first move";
    for (size_t i = 0; i < moves.size(); ++i) {
        const solver::Move& m = moves[i];
        if (board.moveFrom(m.row, m.col, m.direction) != m.direction) {
            return "move " + std::to_string(i + 1) + " (row " + std::to_string(m.row) + ", column " +
                   std::to_string(m.col) + ", direction " + std::to_string(m.direction) + ") was refused";
        }
        // The last move is left to the test after the loop. With three moves this looks after the
        // first and second, where a cleared board means the solution is longer than it needs to
        // be.
        if (i + 1 < moves.size() && board.isStageCleared()) {
            return "cleared after " + std::to_string(i + 1) + " moves, before the solution ended";
        }
    }
    if (!board.isStageCleared()) return "not cleared after the solution's " + std::to_string(moves.size()) + " moves";
    return {};
}

Analysis analyse(const std::string& name, const Grid& borders, const Grid& pieces) {
    Analysis a;
    a.row.name = name;
    std::set<int> colours;
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (borders[r][c] < 0) continue;
            ++a.row.cells;
            if (pieces[r][c] > 0) ++a.row.pieces;
            if (pieces[r][c] == 0) ++a.row.empties;
            // Colours come from the targets alone, since checkBoard wants the same ones among the
            // pieces. The set sorts them, so the text does not depend on where they lie.
            if (borders[r][c] > 0) colours.insert(borders[r][c]);
        }
    }
    for (int c : colours) {
        if (!a.row.colours.empty()) a.row.colours += ' ';
        a.row.colours += std::to_string(c);
    }
    a.result = solver::solve(borders, pieces, tableOptions());
    // A search that found nothing leaves 0 here, so callers that need a solution must test for it,
    // as runCheck does.
    a.row.moves = static_cast<int>(a.result.moves.size());
    a.row.optimal = a.result.status == solver::Status::Optimal;
    a.row.lowerBound = a.result.lowerBound;
    return a;
}

std::string tableLine(const Row& row) {
    // The order of the fields must match the heading row in tableDocument.
    std::ostringstream s;
    s << "| " << row.name << " | " << row.cells << " | " << row.pieces << " | " << row.empties << " | "
      << row.colours << " | " << row.moves << " | " << (row.optimal ? "optimal" : "best known") << " | "
      << row.lowerBound << " |";
    return s.str();
}

std::string tableDocument(const std::vector<Row>& rows) {
    std::ostringstream s;
    s << "# Stages\n\n"
         "Generated by `corvanta-stages table`; the stage check test fails when this file is out of date.\n\n"
         "Moves is the length of the shortest solution found: proven optimal, or the best known\n"
         "with the proven lower bound beside it. s1 to s60 are the stages, ta0 to ta3 the time-attack\n"
         "puzzles (EASY, MEDIUM, HARD, V.HARD).\n\n"
         "| Stage | Cells | Pieces | Empty | Colours | Moves | Solution | Lower bound |\n"
         "|---|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) s << tableLine(row) << "\n";
    return s.str();
}

std::vector<std::string> tableRows(const std::string& document) {
    std::vector<std::string> rows;
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) {
        // The heading row starts with "| Stage", whose capital S keeps it out.
        if (line.rfind("| s", 0) == 0 || line.rfind("| ta", 0) == 0) rows.push_back(line);
    }
    return rows;
}

std::string canonicalForm(const Grid& borders, const Grid& pieces) {
    std::string best;
    for (int t = 0; t < 8; ++t) {
        // Rotate or reflect the two grids together.
        Grid b, p;
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                int rr = r, cc = c;
                // The three bits of t are a transpose, a row flip and a column flip, and their
                // eight combinations are all the symmetries of a square. With t = 5 the cell at
                // row 0, column 1 goes to (1, 0) and then to (1, 5), a quarter turn clockwise.
                if (t & 1) std::swap(rr, cc);
                if (t & 2) rr = kBoardSize - 1 - rr;
                if (t & 4) cc = kBoardSize - 1 - cc;
                b[rr][cc] = borders[r][c];
                p[rr][cc] = pieces[r][c];
            }
        }
        // Shift to the top left corner.
        int top = kBoardSize, left = kBoardSize;
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (b[r][c] >= 0) {
                    top = std::min(top, r);
                    left = std::min(left, c);
                }
        // Rename colours by order of first appearance (targets first, then pieces).
        std::map<int, int> rename;
        std::string form;
        auto emit = [&](const Grid& g) {
            for (int r = 0; r < kBoardSize; ++r) {
                for (int c = 0; c < kBoardSize; ++c) {
                    const int sr = r + top, sc = c + left;
                    // After the shift the far rows and columns lie outside the grid and read as no
                    // cell, which keeps each form at 72 characters.
                    int code = (sr < kBoardSize && sc < kBoardSize) ? g[sr][sc] : -1;
                    if (code > 0) {
                        auto it = rename.find(code);
                        if (it == rename.end()) it = rename.emplace(code, static_cast<int>(rename.size()) + 1).first;
                        code = it->second;
                    }
                    // One letter per code: -1 gives 'a', 0 gives 'b' and 7 gives 'i'.
                    form += static_cast<char>('a' + code + 1);
                }
            }
        };
        emit(b);
        emit(p);
        // Alike boards produce the same eight texts in some order, so the smallest one is the same
        // for all of them.
        if (best.empty() || form < best) best = form;
    }
    return best;
}

}  // namespace stagecheck
