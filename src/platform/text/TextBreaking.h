#pragma once
// UTF-8 and line breaking for the text rasterizer; free of fonts so it can be tested alone.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corvanta::text {

// Invalid bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

// Chinese, Japanese and Korean characters and their punctuation: lines may break
// between any two of them, and between one of them and anything else.
bool isCjk(char32_t c);
// Whether a line may end between a and b (spaces aside; they are always break points).
bool canBreakBetween(char32_t a, char32_t b);

// The pen position after a tab at `pen`: the next multiple of tabWidth (> 0).
inline int nextTabStop(int pen, int tabWidth) { return (pen / tabWidth + 1) * tabWidth; }

struct LineRange {
    size_t begin = 0, end = 0;  // characters [begin, end) of the text, trailing spaces left out
};

// Lines of the text: one per '\n' ("\r\n" and a lone '\r' count as one), and with
// wrapWidth > 0 more wherever the next character would go past wrapWidth: at the last
// space or CJK break point of the line, or, in a word longer than the line, right
// there. No line starts with closing punctuation, a small kana or the prolonged sound
// mark, and a paragraph's last line holds more than one CJK character (its closing
// punctuation aside) whenever the line before it can give one up.
// advance(i, penX) is the width of character i when the pen is at penX.
std::vector<LineRange> breakLines(const std::u32string& text, const std::function<int(size_t, int)>& advance,
                                  int wrapWidth);

}  // namespace corvanta::text
