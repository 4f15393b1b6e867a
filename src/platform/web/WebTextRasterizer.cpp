/*
 * Turns a text request into a white image whose alpha is the shape of the letters, using the
 * page's canvas to measure and draw. The text is decoded, broken into lines by rounded advances,
 * and cut at tabs into runs with their own x position and line. Alignment shifts the runs once the
 * widest line is known, and the canvas then draws them all in one call. Empty, oversized or failed
 * texts give an empty image.
 */
#include "platform/web/WebTextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Platform.h"
#include "platform/text/TextBreaking.h"
#include "platform/web/WebBindings.h"

namespace corvanta::web {

using corvanta::text::breakLines;
using corvanta::text::decodeUtf8;
using corvanta::text::encodeUtf8;
using corvanta::text::isCjk;
using corvanta::text::LineRange;
using corvanta::text::nextTabStop;

WebTextRasterizer::WebTextRasterizer(const std::string& language) { cvw_text_language(language.c_str()); }

engine::Image WebTextRasterizer::rasterize(const engine::TextRequest& request) {
    // Written as a negation so that NaN is refused too.
    if (request.text.empty() || !(request.pixelSize >= 1)) return {};
    // Sizes are whole pixels, capped at 2000: 17.6 is drawn at 18.
    const float px = static_cast<float>(std::lround(std::min(request.pixelSize, 2000.0f)));
    const std::u32string text = decodeUtf8(request.text);
    // The canvas sees the text as it was decoded (invalid bytes as U+FFFD).
    const std::string clean = encodeUtf8(text);
    const char* font = request.font.c_str();

    std::vector<float> advances(text.size(), 0.0f);
    if (!text.empty()) cvw_text_advances(clean.c_str(), font, px, advances.data(), static_cast<int>(text.size()));
    const int spaceAdvance = static_cast<int>(std::lround(cvw_text_width(" ", font, px)));
    // A tab stop is four spaces wide, and at least one pixel so that the stop width is never zero.
    const int tabWidth = std::max(1, spaceAdvance * 4);

    const std::vector<LineRange> lines = breakLines(
        text,
        [&](size_t i, int penX) {
            if (text[i] == '\t') return nextTabStop(penX, tabWidth) - penX;
            return static_cast<int>(std::lround(advances[i]));
        },
        request.wrapWidthPixels);
    if (lines.empty()) return {};

    // Runs between tabs, placed by their measured widths.
    std::string runs;
    // Entry k of these arrays describes the k-th line of runs, so they must grow together.
    std::vector<int> runX, runLine, runWidth;
    std::vector<int> lineWidth(lines.size(), 0);
    bool cjk = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        int pen = 0;
        size_t i = lines[l].begin;
        while (i < lines[l].end) {
            // A tab only moves the pen and makes no run, yet it counts towards the line's width.
            if (text[i] == '\t') {
                pen = nextTabStop(pen, tabWidth);
                ++i;
                continue;
            }
            size_t j = i;
            while (j < lines[l].end && text[j] != '\t') {
                cjk = cjk || isCjk(text[j]);
                ++j;
            }
            std::string run = encodeUtf8(text.substr(i, j - i));
            // A newline separates runs in the string passed to the canvas, so one inside a run
            // would shift all later runs against their positions.
            for (char& c : run)
                if (c == '\n' || c == '\r') c = ' ';
            // The run is measured whole, as kerning can make it differ from the sum of its
            // advances, and rounded up: 40.2 takes 41 pixels.
            const int w = static_cast<int>(std::ceil(cvw_text_width(run.c_str(), font, px)));
            if (!runs.empty() || !runX.empty()) runs += '\n';
            runs += run;
            runX.push_back(pen);
            runLine.push_back(static_cast<int>(l));
            runWidth.push_back(w);
            pen += w;
            i = j;
        }
        lineWidth[l] = pen;
    }
    int ascent = 0, descent = 0;
    // The line height below is at least round(px * 1.149) without CJK characters, 23 at 20 pixels;
    // with them it is ascent plus descent alone.
    cvw_text_metrics(font, px, cjk ? 1 : 0, &ascent, &descent);
    // The sans face's line gap, as the desktop's line skip has it.
    const int lineHeight = std::max(ascent + descent, cjk ? 0 : static_cast<int>(std::lround(px * 1.149f)));
    const int width = *std::max_element(lineWidth.begin(), lineWidth.end());
    const int height = lineHeight * static_cast<int>(lines.size());
    // Text made only of tabs has a width but no runs, and ends here.
    if (width <= 0 || height <= 0 || runX.empty()) return {};
    // Besides each side, the area is limited to a quarter of the largest square; the product is
    // taken in 64 bits so it cannot overflow before the test.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > static_cast<long long>(kMaxImageSide) * kMaxImageSide / 4) {
        engine::log("text: a text of %dx%d pixels is too large to show", width, height);
        return {};
    }
    // Runs of one line move by the same offset, which keeps tab gaps intact. For a line of 61 in a
    // width of 100, centring adds 39 / 2 = 19 and right alignment 39.
    for (size_t r = 0; r < runX.size(); ++r) {
        const int l = runLine[r];
        int offset = 0;
        if (request.align == engine::TextAlign::Center) offset = (width - lineWidth[l]) / 2;
        if (request.align == engine::TextAlign::Right) offset = width - lineWidth[l];
        runX[r] += offset;
    }
    std::vector<uint8_t> alpha(static_cast<size_t>(width) * height, 0);
    if (!cvw_text_draw(runs.c_str(), font, px, runX.data(), runLine.data(), lineHeight, ascent, width, height,
                       alpha.data())) {
        return {};
    }
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(alpha.size() * 4);
    // White pixels let the colour come from the quad's vertices, which the renderer multiplies in.
    for (size_t p = 0; p < alpha.size(); ++p) {
        image.rgba[p * 4] = image.rgba[p * 4 + 1] = image.rgba[p * 4 + 2] = 255;
        image.rgba[p * 4 + 3] = alpha[p];
    }
    return image;
}

}  // namespace corvanta::web
