// The title drawn by the real front end offscreen, in English, Chinese and Japanese: the
// title card of the language is the one on screen, and its Chinese and Japanese lines are
// real glyphs (each character about one em wide), not missing-glyph boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/sdl/FrontEndConfig.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlImageDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "scenes/GameApp.h"
#include "scenes/Title.h"

namespace {

namespace fs = std::filesystem;
const fs::path kResources = CORVANTA_TEST_RESOURCES;

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("corvanta-render-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

engine::Image decodeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return corvanta::sdl::SdlImageDecoder().decode(bytes);
}

struct Rgb {
    int r, g, b;
};
Rgb at(const engine::Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The title after its intro, with the card held still at its resting place: the frame.
engine::Image titleFrame(const std::string& language) {
    TempDir data;
    corvanta::sdl::FrontEndConfig config;
    config.offscreen = true;
    config.mute = true;
    config.language = language;
    config.dataDir = data.path.string();
    config.resourceDir = kResources.string();
    corvanta::sdl::SdlFrontEnd frontEnd(config);
    EXPECT_TRUE(frontEnd.start());
    GameApp app(GameApp::StartPoint{GameApp::Start::Title, 0, 0});
    EXPECT_TRUE(frontEnd.launch(app));
    for (int i = 0; i < 6; ++i) frontEnd.frame(0.25f);  // the intro, in few frames
    auto* title = dynamic_cast<Title*>(engine::Director::getInstance()->getRunningScene()->getChildByName("sceneLayer"));
    EXPECT_NE(title, nullptr);
    if (!title) return {};
    title->titleCard->stopAllActions();
    title->titleCard->setPosition(0, 0.15f * 1920);
    frontEnd.frame(0);
    engine::Image frame = frontEnd.renderer().readPixels();
    engine::Director::getInstance()->reset();
    return frame;
}

// Mean difference per channel between the frame's card area and a card image laid over
// the background (as the frame shows it at the left edge, on the same row).
double cardDifference(const engine::Image& frame, const engine::Image& card, int left, int top) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < card.height; y += 2) {
        for (int x = 0; x < card.width; x += 2) {
            const uint8_t* c = &card.rgba[(static_cast<size_t>(y) * card.width + x) * 4];
            const double a = c[3] / 255.0;
            const Rgb f = at(frame, left + x, top + y);
            const Rgb bg = at(frame, 4, top + y);
            sum += std::abs(f.r - (c[0] * a + bg.r * (1 - a))) + std::abs(f.g - (c[1] * a + bg.g * (1 - a))) +
                   std::abs(f.b - (c[2] * a + bg.b * (1 - a)));
            n += 3;
        }
    }
    return sum / n;
}

// The horizontal extent of light ink in a band of rows (frame pixels), or 0.
int inkWidth(const engine::Image& frame, int top, int bottom, int left, int right) {
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
        for (int y = top; y < bottom; ++y) {
            const Rgb p = at(frame, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST(TitleRender, EachLanguageShowsItsOwnTitleCardWithRealGlyphs) {
    struct Case {
        const char* language;
        int card;
        int nameChars, taglineChars;  // full-width characters of the two lines under the name
    };
    const std::vector<engine::Image> cards = {decodeFile(kResources / "title-card-b-0.png"),
                                              decodeFile(kResources / "title-card-b-1.png"),
                                              decodeFile(kResources / "title-card-b-2.png")};
    for (const auto& c : cards) ASSERT_FALSE(c.empty());
    // In the card: the name line stands on y = 398 (66 px), the tagline on y = 474 (50 px).
    for (const Case& c : {Case{"en", 0, 0, 0}, Case{"zh", 1, 4, 9}, Case{"ja", 2, 6, 12}}) {
        SCOPED_TRACE(c.language);
        const engine::Image frame = titleFrame(c.language);
        ASSERT_EQ(frame.width, 1280);
        ASSERT_EQ(frame.height, 1920);
        const engine::Image& card = cards[c.card];
        // The card's centre stands at (640, 1920 - (960 + 288)) in frame pixels (y down).
        const int left = 640 - card.width / 2, top = 1920 - 1248 - card.height / 2;
        const double own = cardDifference(frame, card, left, top);
        EXPECT_LT(own, 1.0);
        for (int other = 0; other < 3; ++other) {
            if (other == c.card) continue;
            EXPECT_GT(cardDifference(frame, cards[other], left, top), own + 2.0) << other;
        }
        if (c.nameChars) {
            // A missing-glyph box is much narrower than a CJK character (one em).
            const int name = inkWidth(frame, top + 335, top + 410, left, left + card.width);
            const int tagline = inkWidth(frame, top + 428, top + 486, left, left + card.width);
            EXPECT_NEAR(name, c.nameChars * 66, c.nameChars * 66 * 0.15);
            EXPECT_NEAR(tagline, c.taglineChars * 50, c.taglineChars * 50 * 0.15);
        }
    }
}

}  // namespace
