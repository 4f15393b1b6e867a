#include "platform/text/LineEditing.h"

#include "platform/text/TextBreaking.h"

namespace corvanta::text {
namespace {

bool isLineBreak(char32_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Controls, and U+FFFD: what decoding made of a byte that is not UTF-8.
bool isDropped(char32_t c) { return isControlCharacter(c) || c == 0xFFFD; }

}  // namespace

size_t codePointCount(const std::string& text) { return decodeUtf8(text).size(); }

std::string cleanLine(const std::string& text) {
    std::u32string kept;
    for (char32_t c : decodeUtf8(text)) {
        if (isLineBreak(c)) break;
        if (!isDropped(c)) kept.push_back(c);
    }
    return encodeUtf8(kept);
}

std::string capCodePoints(const std::string& text, size_t maxCodePoints) {
    std::u32string decoded = decodeUtf8(text);
    if (decoded.size() <= maxCodePoints) return text;
    decoded.resize(maxCodePoints);
    return encodeUtf8(decoded);
}

std::string appendCapped(const std::string& text, const std::string& addition, size_t maxCodePoints) {
    const size_t have = codePointCount(text);
    if (have >= maxCodePoints) return capCodePoints(text, maxCodePoints);
    return text + capCodePoints(cleanLine(addition), maxCodePoints - have);
}

std::string withoutLastCodePoint(const std::string& text) {
    if (text.empty()) return text;
    size_t end = text.size() - 1;
    // Back over continuation bytes to the lead byte, at most three of them.
    for (int k = 0; k < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++k) --end;
    return text.substr(0, end);
}

}  // namespace corvanta::text
