#pragma once
// The text of a stage file: the target grid and the piece grid joined by "+", each grid
// six rows joined by "|", each row six decimal cell codes joined by ",".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Board.h"

namespace stage_text {

// Splits at every separator; n separators always give n + 1 pieces (empty ones too).
std::vector<std::string> split(const std::string& text, char separator);

// The integer value of a piece as the C library's atoi reads it: leading white space,
// an optional sign, then digits; anything after them is ignored; no digits gives 0.
// Values beyond the 32-bit range saturate at its ends instead of overflowing.
int32_t toInt(std::string_view piece);

// What the reader found missing or odd in a text.
struct ParseReport {
    bool complete = true;     // two halves, six rows per half, six values per row
    bool knownCodes = true;   // every value is NoCell, Empty or a colour 1 to 7
    bool extraParts = false;  // more halves, rows or values than the grids hold
};

// Reads a stage text into the two grids. Every position is written: missing halves,
// rows and values read as NoCell; parts beyond the sixth row or value, or the second
// half, are ignored.
ParseReport parse(const std::string& text, Grid& borders, Grid& pieces);

// The text of a stage file for two grids (the inverse of parse for well-formed grids).
std::string format(const Grid& borders, const Grid& pieces);

}  // namespace stage_text
