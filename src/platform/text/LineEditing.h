#pragma once
// The rules of editing one line of text, shared by the front ends: lengths count Unicode
// code points, a line holds no control characters, and pasted text keeps its first line.
#include <cstddef>
#include <string>

namespace corvanta::text {

// Unicode's control characters (general category Cc: C0, DEL and C1).
inline bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Code points of UTF-8 text (each invalid byte counts as one).
size_t codePointCount(const std::string& text);

// The first line of `text` (up to a line break of any kind) without control characters;
// bytes that are not UTF-8 are dropped.
std::string cleanLine(const std::string& text);

// The first `maxCodePoints` code points of `text`.
std::string capCodePoints(const std::string& text, size_t maxCodePoints);

// `text` with `addition` (cleaned) appended, as much of it as fits in `maxCodePoints`.
std::string appendCapped(const std::string& text, const std::string& addition, size_t maxCodePoints);

// `text` without its last code point (all its bytes); unchanged when empty.
std::string withoutLastCodePoint(const std::string& text);

}  // namespace corvanta::text
