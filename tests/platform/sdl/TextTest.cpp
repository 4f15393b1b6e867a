// Text: font lookup, CJK fallback, wrapping, alignment, and real glyphs.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/SdlTextRasterizer.h"

using namespace corvanta::sdl;

namespace {

// Pixels lie row by row, four bytes each with alpha last: at width 10, (2, 1) reads byte (10 + 2)
// * 4 + 3 = 51. The index is unchecked, so x and y must lie inside the image.
int alphaAt(const engine::Image& im, int x, int y) { return im.rgba[(static_cast<size_t>(y) * im.width + x) * 4 + 3]; }

// The columns that hold ink in rows [y0, y1).
std::pair<int, int> inkColumns(const engine::Image& im, int y0, int y1) {
    // The bounds start crossed, so the first inked pixel sets both; rows without ink return
    // {width, -1}.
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


class Text : public ::testing::Test {
protected:
    // A wrap of 0 sets no width limit: then only line breaks in the text split it.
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
    // With "en" the surrounding text, passed third, decides: the kana beside 日 select the Japanese
    // font, while 你好 has none and gets the Chinese one.
    EXPECT_EQ(en.familyFor("Arial", U'你', "你好"), "Noto Sans CJK SC");
    EXPECT_EQ(en.familyFor("Arial", U'日', "こんにちは日本"), "Noto Sans CJK JP");
    EXPECT_EQ(zh.familyFor("Arial", U'A'), "Liberation Sans");  // Latin stays in the main font
}

TEST_F(Text, GlyphsAreWhiteOnTransparent) {
    engine::Image im = render("Hello");
    // Stops on an empty image, since alphaAt below would read past the end of rgba.
    ASSERT_FALSE(im.empty());
    EXPECT_GT(im.width, 60);
    EXPECT_GE(im.height, 40);
    EXPECT_EQ(alphaAt(im, 0, 0), 0);
    int opaque = 0;
    // Coverage lives in alpha alone: colour stays 255 even where alpha is 0, so the pixels are not
    // premultiplied.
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
    // This picture is the reference that each real glyph must differ from; a check for ink alone
    // would also pass for the box.
    engine::Image tofu = render("\xCD\xB8");
    ASSERT_FALSE(tofu.empty());
    std::vector<engine::Image> glyphs;
    for (const char* c : chars) {
        glyphs.push_back(render(c));
        ASSERT_FALSE(glyphs.back().empty()) << c;
        EXPECT_GT(inkPixels(glyphs.back()), 40) << c;
        EXPECT_NE(glyphs.back().rgba, tofu.rgba) << c << " is drawn as a missing glyph";
    }
    // Catches different characters sharing one placeholder. Starting j at i + 1 compares each pair
    // once, 15 pairs for six glyphs.
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j)
            EXPECT_NE(glyphs[i].rgba, glyphs[j].rgba) << chars[i] << " and " << chars[j] << " look the same";
    // A CJK character is about one em wide.
    EXPECT_NEAR(glyphs[0].width, 40, 4);
}

TEST_F(Text, WrappingLinesAndTabs) {
    engine::Image one = render("one two three four");
    engine::Image head = render("one two three");
    // Two pixels of slack let "one two three" fit while "four" moves down, so the widest line, and
    // with it the image, is as wide as head.
    engine::Image wrapped = render("one two three four", "Arial", head.width + 2);
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped.width, head.width);
    EXPECT_EQ(wrapped.height, 2 * one.height);
    engine::Image narrower = render("one two three four", "Arial", head.width - 2);  // "one two" / "three four"
    EXPECT_LT(narrower.width, head.width - 2);
    EXPECT_EQ(narrower.height, 2 * one.height);

    // At about 40 pixels a character, 130 holds three (120) but not four (160), so eight
    // characters fall into lines of 3, 3 and 2.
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
    // Both lines are equally high, so the top half holds just the "i", whose columns show where
    // the short line was put.
    const int half = left.height / 2;
    auto [l0, l1] = inkColumns(left, 0, half);
    auto [c0, c1] = inkColumns(center, 0, half);
    auto [r0, r1] = inkColumns(right, 0, half);
    EXPECT_LT(l1, left.width / 4);
    EXPECT_NEAR((c0 + c1) / 2.0, center.width / 2.0, 4);
    EXPECT_GT(r0, right.width * 3 / 4);
}
