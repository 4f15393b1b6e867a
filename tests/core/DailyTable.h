#pragma once
// The table of dates and their daily puzzles (tests/core/daily_dates.txt), read by the
// desktop, WebAssembly and score-service tests alike: one line per date, "YYYY-MM-DD",
// the proven fewest moves, the draw, and the board in the stage-file format, separated
// by single spaces; '#' starts a comment line.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dailytable {

struct Row {
    std::string date;
    int best = 0;
    int draw = 0;
    std::string board;
    int line = 0;
};

// The rows of the table, or none when the file cannot be read (the tests then fail on
// the row count).
inline std::vector<Row> load(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        Row row;
        row.line = line;
        fields >> row.date >> row.best >> row.draw >> row.board;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace dailytable
