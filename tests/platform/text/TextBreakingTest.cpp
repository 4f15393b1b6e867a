// Line breaking: spaces, CJK break points and their line-start rules, and UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/TextBreaking.h"

using namespace corvanta::text;

namespace {

// Lines of `text` as strings, each character 10 wide (tabs to the next multiple of 40).
std::vector<std::string> lines(const std::string& utf8, int wrap) {
    std::u32string text = decodeUtf8(utf8);
    auto ranges = breakLines(text, [&](size_t i, int pen) { return text[i] == '\t' ? (pen / 40 + 1) * 40 - pen : 10; },
                             wrap);
    std::vector<std::string> out;
    for (auto& r : ranges) out.push_back(encodeUtf8(text.substr(r.begin, r.end - r.begin)));
    return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextBreaking, BreaksAtSpacesBetweenCjkAndInsideOverlongWords) {
    struct Case {
        const char* text;
        int wrap;
        Lines expected;
    };
    const Case cases[] = {
        {"", 0, {""}},
        {"one two three", 0, {"one two three"}},
        {"one two three", 75, {"one two", "three"}},
        {"one two three", 70, {"one two", "three"}},  // the space may hang past the edge
        {"one two three", 69, {"one", "two", "three"}},
        {"abcdefghij", 40, {"abcd", "efgh", "ij"}},  // no break point: cut where it overflows
        {"a\nb\r\nc\rd", 0, {"a", "b", "c", "d"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"a\n", 0, {"a", ""}},
        {"你好，世界", 30, {"你好，", "世界"}},  // the comma stays with the line before it
        {"你好世界こんにちは", 40, {"你好世界", "こんに", "ちは"}},  // "は" not alone
        {"「こんにちは」", 30, {"「こん", "にち", "は」"}},  // no line ends on an opening bracket
        {"Play世界", 50, {"Play", "世界"}},  // "界" not alone
        {"Play世界", 40, {"Play", "世界"}},
        {"a\tb", 0, {"a\tb"}},
        {"a   b", 20, {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.text, c.wrap), c.expected) << '"' << c.text << "\" at " << c.wrap;
    }
}

// Japanese and Chinese lines: no line starts with closing punctuation (nor a small kana
// or the prolonged sound mark), and a paragraph does not end on one character alone.
TEST(TextBreaking, CjkLinesFollowTheLineStartAndLoneCharacterRules) {
    struct Case {
        const char* text;
        int wrap;
        Lines expected;
    };
    const Case cases[] = {
        // Eleven characters fit: the last one and its "！" would stand alone.
        {"もう一度試してみましょう！", 110, {"もう一度試してみま", "しょう！"}},
        {"おめでとう！新最良の結果！", 110, {"おめでとう！新最良の", "結果！"}},
        {"恭喜创新佳绩！", 60, {"恭喜创新", "佳绩！"}},
        // Ten fit: the break before a small kana is not taken.
        {"もう一度試してみましょう！", 100, {"もう一度試してみま", "しょう！"}},
        // Closing punctuation after the break is taken along, never left to open a line.
        {"一二三四、五六", 40, {"一二三", "四、五六"}},
        {"一二三」。五", 30, {"一二", "三」。", "五"}},
        {"チョコレート", 40, {"チョコ", "レート"}},  // "ー" does not open a line
        // A lone character is allowed when the line before cannot give one up.
        {"一二", 10, {"一", "二"}},
        {"一二！", 20, {"一", "二！"}},
        // Words without break points: the cut steps back from closing punctuation, or
        // lets a line of nothing else run on.
        {"abcd!", 40, {"abc", "d!"}},
        {"ab !", 30, {"a", "b !"}},
        {"。。。。", 20, {"。。。。"}},
        // Latin text keeps its single-letter words and last words.
        {"one two three a", 130, {"one two three", "a"}},
        {"one two 三", 70, {"one", "two 三"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(c.text, c.wrap), c.expected) << '"' << c.text << "\" at " << c.wrap;
    }
}

TEST(TextBreaking, Utf8RoundTripsAndBadBytesBecomeReplacements) {
    const std::string good = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";  // a é 你 😀
    EXPECT_EQ(decodeUtf8(good), (std::u32string{U'a', U'é', U'你', U'\U0001F600'}));
    EXPECT_EQ(encodeUtf8(decodeUtf8(good)), good);
    EXPECT_EQ(decodeUtf8("\xFF" "a\xE4\xBD"), (std::u32string{0xFFFD, U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80").front(), 0xFFFD);                // a surrogate
}
