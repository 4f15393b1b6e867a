// The text of a stage file: splitting it, reading its two grids and writing them back.
#include "data/StageText.h"

#include <limits>

namespace stage_text {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

int32_t toInt(std::string_view piece) {
    size_t i = 0;
    auto isSpace = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
    };
    while (i < piece.size() && isSpace(piece[i])) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    // Accumulate the magnitude, stopping just past the 32-bit range.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
        if (magnitude <= kLimit) magnitude = magnitude * 10 + (piece[i] - '0');
        ++i;
    }
    if (magnitude > kLimit) magnitude = kLimit;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

namespace {

// Fills one grid from its text; returns false when a row or value was missing.
bool parseGrid(const std::string* gridText, Grid& grid, ParseReport& report) {
    bool complete = gridText != nullptr;
    const std::vector<std::string> rows =
        gridText ? split(*gridText, '|') : std::vector<std::string>{};
    if (rows.size() > kBoardSize) report.extraParts = true;
    for (int r = 0; r < kBoardSize; ++r) {
        std::vector<std::string> values;
        if (static_cast<size_t>(r) < rows.size()) {
            values = split(rows[r], ',');
        } else {
            complete = false;
        }
        if (values.size() > kBoardSize) report.extraParts = true;
        for (int c = 0; c < kBoardSize; ++c) {
            if (static_cast<size_t>(c) < values.size()) {
                const int32_t code = toInt(values[c]);
                if (code < CellCode::NoCell || code > CellCode::LastColor) report.knownCodes = false;
                grid[r][c] = code;
            } else {
                if (static_cast<size_t>(r) < rows.size()) complete = false;
                grid[r][c] = CellCode::NoCell;
            }
        }
    }
    return complete;
}

}  // namespace

ParseReport parse(const std::string& text, Grid& borders, Grid& pieces) {
    ParseReport report;
    const std::vector<std::string> halves = split(text, '+');
    if (halves.size() > 2) report.extraParts = true;
    const bool bordersComplete = parseGrid(&halves[0], borders, report);
    const bool piecesComplete = parseGrid(halves.size() > 1 ? &halves[1] : nullptr, pieces, report);
    report.complete = bordersComplete && piecesComplete;
    return report;
}

std::string format(const Grid& borders, const Grid& pieces) {
    std::string out;
    auto grid = [&out](const Grid& g) {
        for (int r = 0; r < kBoardSize; ++r) {
            if (r > 0) out += '|';
            for (int c = 0; c < kBoardSize; ++c) {
                if (c > 0) out += ',';
                out += std::to_string(g[r][c]);
            }
        }
    };
    grid(borders);
    out += '+';
    grid(pieces);
    return out;
}

}  // namespace stage_text
