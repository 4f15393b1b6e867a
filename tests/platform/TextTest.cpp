// Text: font lookup, CJK fallback, line breaking, alignment, and real glyphs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/SdlTextRasterizer.h"
#include "platform/sdl/TextBreaking.h"

using namespace corvanta::sdl;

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

int alphaAt(const engine::Image& im, int x, int y) { return im.rgba[(static_cast<size_t>(y) * im.width + x) * 4 + 3]; }

// The columns that hold ink in rows [y0, y1).
std::pair<int, int> inkColumns(const engine::Image& im, int y0, int y1) {
    int lo = im.width, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < im.width; ++x)
            if (alphaAt(im, x, y) > 64) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

int inkPixels(const engine::Image& im) {
    int n = 0;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) n += alphaAt(im, x, y) > 128;
    return n;
}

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

class Text : public ::testing::Test {
protected:
    engine::Image render(const std::string& text, const std::string& font = "Arial", int wrap = 0,
                         engine::TextAlign align = engine::TextAlign::Left, float size = 40) {
        engine::TextRequest r;
        r.text = text;
        r.font = font;
        r.pixelSize = size;
        r.wrapWidthPixels = wrap;
        r.align = align;
        return raster.rasterize(r);
    }
    SdlTextRasterizer raster{nullptr, "en"};
};

TEST_F(Text, ArialAndTheArialResourceResolveToTheInstalledMetricCompatibleSans) {
    ASSERT_TRUE(raster.ready());
    EXPECT_EQ(raster.familyFor("Arial", 'A'), "Liberation Sans");
    EXPECT_EQ(raster.familyFor("fonts/arial.ttf", 'A'), "Liberation Sans");
}

TEST(TextFallback, CjkCharactersUseTheFontOfTheDeviceLanguage) {
    SdlTextRasterizer zh(nullptr, "zh"), ja(nullptr, "ja"), en(nullptr, "en");
    EXPECT_EQ(zh.familyFor("Arial", U'你'), "Noto Sans CJK SC");
    EXPECT_EQ(ja.familyFor("Arial", U'你'), "Noto Sans CJK JP");
    EXPECT_EQ(ja.familyFor("Arial", U'こ'), "Noto Sans CJK JP");
    EXPECT_EQ(en.familyFor("Arial", U'你', "你好"), "Noto Sans CJK SC");
    EXPECT_EQ(en.familyFor("Arial", U'日', "こんにちは日本"), "Noto Sans CJK JP");
    EXPECT_EQ(zh.familyFor("Arial", U'A'), "Liberation Sans");  // Latin stays in the main font
}

TEST_F(Text, GlyphsAreWhiteOnTransparent) {
    engine::Image im = render("Hello");
    ASSERT_FALSE(im.empty());
    EXPECT_GT(im.width, 60);
    EXPECT_GE(im.height, 40);
    EXPECT_EQ(alphaAt(im, 0, 0), 0);
    int opaque = 0;
    for (size_t p = 0; p < im.rgba.size(); p += 4) {
        ASSERT_EQ(im.rgba[p], 255);
        ASSERT_EQ(im.rgba[p + 1], 255);
        ASSERT_EQ(im.rgba[p + 2], 255);
        opaque += im.rgba[p + 3] == 255;
    }
    EXPECT_GT(opaque, 50);
    EXPECT_TRUE(render("").empty());
    EXPECT_FALSE(render("\xFF\xFE bad bytes").empty());  // drawn, with replacement marks
}

TEST_F(Text, CjkTextIsDrawnWithRealGlyphs) {
    // Each character alone; U+0378 is assigned to nothing, so it shows the missing-glyph box.
    const char* chars[] = {"你", "好", "世", "こ", "ん", "に"};
    engine::Image tofu = render("\xCD\xB8");
    ASSERT_FALSE(tofu.empty());
    std::vector<engine::Image> glyphs;
    for (const char* c : chars) {
        glyphs.push_back(render(c));
        ASSERT_FALSE(glyphs.back().empty()) << c;
        EXPECT_GT(inkPixels(glyphs.back()), 40) << c;
        EXPECT_NE(glyphs.back().rgba, tofu.rgba) << c << " is drawn as a missing glyph";
    }
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j)
            EXPECT_NE(glyphs[i].rgba, glyphs[j].rgba) << chars[i] << " and " << chars[j] << " look the same";
    // A CJK character is about one em wide.
    EXPECT_NEAR(glyphs[0].width, 40, 4);
}

TEST_F(Text, WrappingLinesAndTabs) {
    engine::Image one = render("one two three four");
    engine::Image head = render("one two three");
    engine::Image wrapped = render("one two three four", "Arial", head.width + 2);
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped.width, head.width);
    EXPECT_EQ(wrapped.height, 2 * one.height);
    engine::Image narrower = render("one two three four", "Arial", head.width - 2);  // "one two" / "three four"
    EXPECT_LT(narrower.width, head.width - 2);
    EXPECT_EQ(narrower.height, 2 * one.height);

    engine::Image cjk = render("你好世界你好世界", "Arial", 130);  // about 3 characters a line
    EXPECT_LE(cjk.width, 130);
    EXPECT_EQ(cjk.height, 3 * render("你").height);

    EXPECT_EQ(render("a\nb").height, 2 * render("a").height);
    EXPECT_GT(render("a\tb").width, render("a b").width);
}

TEST_F(Text, LinesAreAlignedWithinTheWidestLine) {
    const std::string text = "i\nwwwwwwww";
    engine::Image left = render(text, "Arial", 0, engine::TextAlign::Left);
    engine::Image center = render(text, "Arial", 0, engine::TextAlign::Center);
    engine::Image right = render(text, "Arial", 0, engine::TextAlign::Right);
    ASSERT_EQ(left.width, right.width);
    const int half = left.height / 2;
    auto [l0, l1] = inkColumns(left, 0, half);
    auto [c0, c1] = inkColumns(center, 0, half);
    auto [r0, r1] = inkColumns(right, 0, half);
    EXPECT_LT(l1, left.width / 4);
    EXPECT_NEAR((c0 + c1) / 2.0, center.width / 2.0, 4);
    EXPECT_GT(r0, right.width * 3 / 4);
}
