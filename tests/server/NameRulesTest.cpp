// Display names: real names of many scripts pass, and each refusal is for its own reason.
#include <gtest/gtest.h>

#include <string>

#include "NameRules.h"

namespace {

using corvanta::scores::judgeName;
using corvanta::scores::NameFault;

// For failure messages: what the rules said.
std::string said(NameFault fault) {
    // None has to be handled apart, because an accepted name has no refusal to describe.
    return fault == NameFault::None ? "accepted" : "refused: " + corvanta::scores::nameFaultMessage(fault);
}

// Repeats a piece that may be several bytes long, which the std::string(n, char) constructor
// cannot do. Zero or less gives an empty string.
std::string times(int n, const std::string& part) {
    std::string s;
    for (int i = 0; i < n; ++i) s += part;
    return s;
}

// Guards against rules that are too strict. Several cases stand right at a limit that the refusal
// table below crosses: 24 letters here and 25 there, "Player One" here and "Player 4" there.
TEST(NameRules, RealNamesOfManyScriptsPass) {
    const struct {
        const char* why;
        // Length is judged in characters as a reader sees them, not in bytes or code points: the
        // case with 24 characters of two code points has 48 code points and 144 bytes, and it must
        // pass.
        std::string name;
    } cases[] = {
        {"Latin", "Ann Lee"},
        {"an apostrophe", "O'Brien"},
        {"a typographic apostrophe", "O\u2019Brien"},
        {"an apostrophe after a space", "Gerard 't Hooft"},
        {"a hyphen", "Jean-Luc"},
        {"the Unicode hyphen", "Jean\u2010Luc"},
        {"initials and a final full stop", "J. R. R. Tolkien Jr."},
        {"a middle dot (Catalan)", "Gal\u00b7la"},
        {"the hyphenation point", "Ann\u2027Lee"},
        {"Latin letters with marks", "Nguy\u1ec5n V\u0103n \u0110\u1ee9c"},
        {"a modifier letter (the Hawaiian okina)", "Ke\u02bbelik\u014dlani"},
        {"Yoruba", "Ad\u00e9w\u00e1l\u00e9 \u1ecc\u0300j\u00f3"},
        {"Cyrillic", "\u0410\u043d\u043d\u0430 \u041f\u0435\u0442\u0440\u043e\u0432\u0430"},
        {"Greek", "\u0395\u03bb\u03ad\u03bd\u03b7"},
        {"Devanagari with its vowel signs", "\u0905\u0928\u093f\u0932"},
        {"a Devanagari conjunct", "\u0936\u094d\u0930\u0940\u0928\u093f\u0935\u093e\u0938"},
        {"Bengali", "\u09b8\u09cc\u09ae\u09bf\u09a4\u09cd\u09b0"},
        {"Tamil", "\u0bae\u0bc1\u0bb0\u0bc1\u0b95\u0ba9\u0bcd"},
        {"Thai with tone marks", "\u0e2a\u0e21\u0e28\u0e31\u0e01\u0e14\u0e34\u0e4c \u0e01\u0e49\u0e2d\u0e07"},
        {"Sinhala with a joiner after the virama", "\u0dc1\u0dca\u200d\u0dbb\u0dd3"},
        {"Arabic", "\u0645\u062d\u0645\u062f"},
        {"Persian with a non-joiner", "\u0639\u0644\u06cc\u200c\u0632\u0627\u062f\u0647"},
        {"Hebrew", "\u05d3\u05d5\u05d3"},
        {"Armenian", "\u0531\u0580\u0561\u0574"},
        {"Georgian", "\u10dc\u10d8\u10dc\u10dd"},
        {"Ethiopic", "\u12a0\u1260\u1260"},
        {"Korean", "\uae40\ubbfc\uc900"},
        {"Chinese", "\u738b\u5c0f\u660e"},
        {"Chinese with Latin digits", "\u738b\u5c0f\u660e2024"},
        {"a Chinese transliteration with the middle dot", "\u7ea6\u7ff0\u00b7\u53f2\u5bc6\u65af"},
        {"Korean with Latin", "\uae40\ubbfc\uc900 Kim"},
        {"Japanese katakana with the middle dot", "\u30b8\u30e7\u30f3\u30fb\u30b9\u30df\u30b9"},
        {"Japanese Han and hiragana", "\u5c71\u7530 \u305f\u308d\u3046"},
        {"Japanese with Latin", "\u5c71\u7530 Taro"},
        {"digits", "007"},
        {"Arabic-Indic digits", "\u0661\u0662\u0663"},
        {"one letter", "x"},
        {"24 letters", "abcdefghijklmnopqrstuvwx"},
        {"24 characters of two code points each", times(24, "\u0915\u093f")},
        {"24 two-byte letters", times(24, "\u00e9")},
        {"\"Player\" without a number", "Player"},
        {"\"Player\" and a word", "Player One"},
        {"a number before \"Player\"", "4 Player"},
        {"a longer word", "Players 4"},
    };
    for (const auto& c : cases) {
        const NameFault fault = judgeName(c.name).fault;
        // EXPECT lets the table run to its end, so one run shows each name that is wrongly
        // refused, with the reason given.
        EXPECT_EQ(fault, NameFault::None) << c.why << ": " << c.name << ", " << said(fault);
    }
}

// The same name can be typed as different code points, so judgeName() also returns the form to
// keep. Without this, two names that look the same could be stored as different strings.
TEST(NameRules, NamesAreKeptInNfc) {
    const struct {
        const char* why;
        // The first is the text as typed, the second the composed form expected back. "Rene" with
        // a combining accent is 6 bytes and becomes 5, and the three Hangul letters, 9 bytes,
        // become one syllable of 3.
        std::string name, kept;
    } cases[] = {
        {"a decomposed René", "Rene\u0301", "Ren\u00e9"},
        {"Vietnamese with two marks on a letter", "Nguye\u0302\u0303n", "Nguy\u1ec5n"},
        {"a Hangul syllable typed as its letters", "\u1100\u1161\u11a8", "\uac01"},
        {"already in NFC", "Ren\u00e9", "Ren\u00e9"},
    };
    for (const auto& c : cases) {
        const auto verdict = judgeName(c.name);
        EXPECT_EQ(verdict.fault, NameFault::None) << c.why;
        // Compares bytes, so a name that merely looks right but is still decomposed fails.
        EXPECT_EQ(verdict.name, c.kept) << c.why;
    }
}

// Checks the reason as well as the refusal, since the message shown to the player depends on it. A
// name may break more than one rule, so the table also fixes which fault is reported: changing the
// order of the checks in judgeName() can fail cases here.
TEST(NameRules, NamesThatBreakTheRulesAreRefusedForTheirReason) {
    std::string stacked = "Z";  // "Zalgo": 300 marks on one letter, U+0300 to U+036F over and over
    // 0x70 is 112, so 300 marks run through the range twice and then 76 marks further.
    for (int i = 0; i < 300; ++i) {
        const unsigned mark = 0x300 + i % 0x70;
        // Writes the mark as UTF-8 by hand. Code points from 0x80 to 0x7FF take two bytes, and
        // these marks end at 0x36F. For 0x300 the bytes are 0xCC 0x80; for 0x340 the first one
        // becomes 0xCD.
        stacked += static_cast<char>(0xC0 | (mark >> 6));
        stacked += static_cast<char>(0x80 | (mark & 0x3F));
    }
    // The size faults differ: TooLong is for too many characters, CharacterTooLarge for one
    // character that holds too much, and TooLarge for a name whose 24 characters pass one by one
    // but are too much together.
    const struct {
        const char* why;
        // A std::string and not a char pointer, so that a name can hold a NUL: that case passes
        // its length of 7, as the text would otherwise end at "Ann" and be accepted.
        std::string name;
        // For the reserved labels the spelling must not matter: capitals, fullwidth letters,
        // halfwidth katakana, other digits and a missing space all lead to the same fault.
        NameFault fault;
    } cases[] = {
        {"empty", "", NameFault::Empty},
        {"25 letters", "abcdefghijklmnopqrstuvwxy", NameFault::TooLong},
        {"25 characters of two code points each", times(25, "\u0915\u093f"), NameFault::TooLong},
        {"far too long to read", std::string(5000, 'a'), NameFault::TooLong},
        {"invalid UTF-8", "Ann\xff", NameFault::NotUtf8},
        {"a truncated sequence", "\xc3", NameFault::NotUtf8},
        {"an overlong encoding", "\xc0\xaf", NameFault::NotUtf8},
        {"an encoded surrogate", "\xed\xa0\x80", NameFault::NotUtf8},
        {"hundreds of marks on one letter", stacked + "ed", NameFault::CharacterTooLarge},
        {"the widest ligature letter (a phrase in one character)", times(24, "\ufdfa"), NameFault::CharacterTooLarge},
        {"the bismillah ligature, a symbol", times(24, "\ufdfd"), NameFault::NotAllowed},
        {"24 ligatures of two words each", times(24, "\ufdfb"), NameFault::TooLarge},
        {"24 ligatures of four letters each", times(24, "\ufdf2"), NameFault::TooLarge},
        {"only spaces", "   ", NameFault::Spaces},
        {"a leading space", " Ann", NameFault::Spaces},
        {"a trailing space", "Ann ", NameFault::Spaces},
        {"two spaces in a row", "Ann  Lee", NameFault::Spaces},
        {"a tab", "Ann\tLee", NameFault::NotAllowed},
        {"a line break", "Ann\nLee", NameFault::NotAllowed},
        {"a NUL character", std::string("Ann\0Lee", 7), NameFault::NotAllowed},
        {"DEL", "Ann\x7f", NameFault::NotAllowed},
        {"a no-break space", "Ann\u00a0Lee", NameFault::NotAllowed},
        {"an ideographic space", "\u5c71\u7530\u3000\u82b1\u5b50", NameFault::NotAllowed},
        {"a zero-width space", "Ann\u200bLee", NameFault::NotAllowed},
        {"a soft hyphen", "Ann\u00adLee", NameFault::NotAllowed},
        {"a right-to-left override", "Ann\u202eeeL", NameFault::NotAllowed},
        {"a variation selector", "Ann\ufe0f", NameFault::NotAllowed},
        {"the Hangul filler alone", "\u3164", NameFault::NotAllowed},
        {"the halfwidth Hangul filler", "Ann\uffa0", NameFault::NotAllowed},
        {"the Hangul choseong filler", "\u115f\u1160", NameFault::NotAllowed},
        {"an emoji", "Ann\U0001F600", NameFault::NotAllowed},
        {"other punctuation", "Ann!", NameFault::NotAllowed},
        {"markup", "<script>", NameFault::NotAllowed},
        {"an underscore", "Ann_Lee", NameFault::NotAllowed},
        {"a Roman numeral", "Henry \u2167", NameFault::NotAllowed},
        {"a superscript digit", "Ann\u00b2", NameFault::NotAllowed},
        {"a private-use character", "Ann\ue000", NameFault::NotAllowed},
        {"a mark on nothing", "\u0301Ann", NameFault::NotAllowed},
        {"a mark on a space", "Ann \u0301Lee", NameFault::NotAllowed},
        {"only an apostrophe", "'", NameFault::Punctuation},
        {"only full stops", "...", NameFault::Punctuation},
        {"two marks in a row", "Ann.-Lee", NameFault::Punctuation},
        {"a hyphen between spaces", "Ann - Lee", NameFault::Punctuation},
        {"a non-joiner first", "\u200cAnn", NameFault::Joiner},
        {"a joiner last", "Ann\u200d", NameFault::Joiner},
        {"a non-joiner before a space", "Ann\u200c Lee", NameFault::Joiner},
        {"two non-joiners", "\u0639\u0644\u06cc\u200c\u200c\u0632\u0627\u062f\u0647", NameFault::Joiner},
        {"a joiner between digits", "1\u200d2", NameFault::Joiner},
        {"the same mark twice on a letter", "a\u0301\u0301", NameFault::RepeatedMark},
        {"a Thai tone mark twice", "\u0e01\u0e49\u0e49", NameFault::RepeatedMark},
        {"a Cyrillic Es among Latin letters", "\u0421orvanta", NameFault::MixedScripts},
        {"a Greek omicron among Latin letters", "G\u03bfogle", NameFault::MixedScripts},
        {"Latin and Cyrillic words", "Anna \u041f\u0435\u0442\u0440\u043e\u0432\u0430", NameFault::MixedScripts},
        {"digits of two systems", "1\u06622", NameFault::MixedScripts},
        {"the English label", "Player 4", NameFault::Reserved},
        {"without the space", "player4", NameFault::Reserved},
        {"in capitals, a longer number", "PLAYER 1203", NameFault::Reserved},
        {"in fullwidth letters and digits", "\uff30\uff4c\uff41\uff59\uff45\uff52\uff14", NameFault::Reserved},
        {"with Arabic-Indic digits", "Player \u0664", NameFault::Reserved},
        {"the Chinese label", "\u73a9\u5bb64", NameFault::Reserved},
        {"the Chinese label with a space", "\u73a9\u5bb6 4", NameFault::Reserved},
        {"the Japanese label", "\u30d7\u30ec\u30a4\u30e4\u30fc4", NameFault::Reserved},
        {"the Japanese label with a space and two digits", "\u30d7\u30ec\u30a4\u30e4\u30fc 12", NameFault::Reserved},
        {"the Japanese label in halfwidth katakana",
         "\uff8c\uff9f\uff9a\uff72\uff94\uff70\uff14", NameFault::Reserved},
    };
    for (const auto& c : cases) {
        const NameFault fault = judgeName(c.name).fault;
        // On a mismatch the message gives the fault that was really returned. The name itself is
        // left out, as some of these are invalid UTF-8 or hold control characters.
        EXPECT_EQ(fault, c.fault) << c.why << ", " << said(fault);
    }
}

}  // namespace
