#include "platform/sdl/TextBreaking.h"

namespace corvanta::sdl {
namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Closing punctuation: never starts a line, and does not count as a character of its own
// when a line is judged too short.
bool isClosingPunctuation(char32_t c) {
    static const std::u32string chars =
        U")]},.!?:;%"
        U"、。，．：；！？）］｝」』】〉》〕〗〙〛’”・…‥";
    return chars.find(c) != std::u32string::npos;
}

// Closing punctuation, small kana and the prolonged sound mark never start a line.
bool noBreakBefore(char32_t c) {
    static const std::u32string chars =
        U"ーゝゞヽヾ々"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
    return isClosingPunctuation(c) || chars.find(c) != std::u32string::npos;
}

// Opening brackets and quotes never end a line.
bool noBreakAfter(char32_t c) {
    static const std::u32string chars = U"([{（［｛「『【〈《〔〖〘〚‘“";
    return chars.find(c) != std::u32string::npos;
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool isCjk(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool canBreakBetween(char32_t a, char32_t b) {
    if (noBreakBefore(b) || noBreakAfter(a)) return false;
    return isCjk(a) || isCjk(b);
}

std::vector<LineRange> breakLines(const std::u32string& text, const std::function<int(size_t, int)>& advance,
                                  int wrapWidth) {
    std::vector<LineRange> lines;
    auto addLine = [&](size_t begin, size_t end) {
        while (end > begin && isSpace(text[end - 1])) --end;
        lines.push_back({begin, end});
    };
    size_t paragraph = 0;
    while (paragraph <= text.size()) {
        size_t stop = paragraph;
        while (stop < text.size() && text[stop] != '\n' && text[stop] != '\r') ++stop;
        // Whether a line that began at p (after the spaces skipped there) would start with
        // a character that may not start one.
        auto opensBadly = [&](size_t p) {
            while (p < stop && text[p] == ' ') ++p;
            return p < stop && noBreakBefore(text[p]);
        };
        // Characters of [p, stop) other than spaces and closing punctuation: 1 and a CJK
        // one means that the rest would make a line of a single character.
        auto isLoneCjkRest = [&](size_t p) {
            int letters = 0;
            bool cjk = false;
            for (; p < stop; ++p) {
                if (isSpace(text[p]) || isClosingPunctuation(text[p])) continue;
                ++letters;
                cjk = isCjk(text[p]);
            }
            return letters == 1 && cjk;
        };
        auto lettersIn = [&](size_t b, size_t e) {
            int n = 0;
            for (; b < e; ++b) n += !isSpace(text[b]) && !isClosingPunctuation(text[b]);
            return n;
        };
        // Lines of [paragraph, stop).
        size_t start = paragraph;
        std::vector<size_t> breaks;  // where the current line may end (before that character)
        do {
            int pen = 0;
            breaks.clear();
            size_t end = stop;
            for (size_t i = start; i < stop; ++i) {
                if (i > start && !isSpace(text[i]) && !noBreakBefore(text[i]) &&
                    (isSpace(text[i - 1]) || canBreakBetween(text[i - 1], text[i]))) {
                    breaks.push_back(i);
                }
                const int w = advance(i, pen);
                // Spaces may hang past the edge; they are trimmed from the line's end.
                if (wrapWidth > 0 && !isSpace(text[i]) && i > start && pen + w > wrapWidth) {
                    if (!breaks.empty()) {
                        end = breaks.back();
                        // Leave no CJK character alone on the paragraph's last line: end
                        // this one at an earlier break, keeping two characters on it.
                        if (isLoneCjkRest(end)) {
                            for (auto b = breaks.rbegin() + 1; b != breaks.rend(); ++b) {
                                if (lettersIn(start, *b) >= 2) {
                                    end = *b;
                                    break;
                                }
                            }
                        }
                    } else {
                        // A word longer than the line: cut it where it overflows, but never
                        // just before closing punctuation. Step back, or when the whole line
                        // is such punctuation let it run on past the edge.
                        end = i;
                        size_t back = end;
                        while (back > start + 1 && opensBadly(back)) --back;
                        if (!opensBadly(back)) {
                            end = back;
                        } else {
                            while (end < stop && opensBadly(end)) {
                                while (end < stop && text[end] == ' ') ++end;
                                while (end < stop && noBreakBefore(text[end])) ++end;
                            }
                        }
                    }
                    break;
                }
                pen += w;
            }
            addLine(start, end);
            start = end;
            while (start < stop && isSpace(text[start]) && text[start] != '\t') ++start;
        } while (start < stop);
        if (stop >= text.size()) break;
        // "\r\n" is one line end.
        paragraph = stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
        if (paragraph == text.size()) {
            lines.push_back({paragraph, paragraph});  // a final line end starts an empty last line
            break;
        }
    }
    return lines;
}

}  // namespace corvanta::sdl
