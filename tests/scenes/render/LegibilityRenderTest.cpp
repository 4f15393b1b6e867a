// Texts drawn over the game's art by the real front end offscreen (1280 x 1920, one
// pixel a design unit): nothing but the background stands in the box of a tile button's
// label or of the star count, and a hint stays readable over the mark that bobs under it.
// Each check draws the frame with the label's glyphs made transparent (its text colour's
// alpha 0) and looks at what is left inside the label's box.
//
// Set CORVANTA_LEGIBILITY_RENDER_DIR to a directory to keep the frames as PNG files.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/DataManager.h"
#include "engine/Engine.h"
#include "platform/sdl/FrontEndConfig.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlRenderer.h"
#include "scenes/GameApp.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "scenes/play/StarBar.h"

namespace {

namespace fs = std::filesystem;
using engine::Color3B;
using engine::Vec2;

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("corvanta-legibility-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Color3B at(const engine::Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return Color3B(p[0], p[1], p[2]);
}

void savePng(const engine::Image& image, const std::string& name) {
    const char* dir = std::getenv("CORVANTA_LEGIBILITY_RENDER_DIR");
    if (!dir || !*dir) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, 4 * image.width, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    IMG_SavePNG(surface, (std::string(dir) + "/" + name + ".png").c_str());
    SDL_FreeSurface(surface);
}

// The game started by the real front end on one screen, in one language.
class Screen {
public:
    Screen(const std::string& language, GameApp::StartPoint start) : app_(start) {
        config_.offscreen = true;
        config_.mute = true;
        config_.language = language;
        config_.dataDir = data_.path.string();
        config_.resourceDir = CORVANTA_TEST_RESOURCES;
        frontEnd_ = std::make_unique<corvanta::sdl::SdlFrontEnd>(config_);
        ok_ = frontEnd_->start() && frontEnd_->launch(app_);
    }
    ~Screen() {
        frontEnd_.reset();
        engine::Director::getInstance()->reset();
    }
    bool ok() const { return ok_; }
    template <class T> T* layer() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByName("sceneLayer")) : nullptr;
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) frontEnd_->frame(0.1f);
    }
    // One more frame, of no time, and its pixels.
    engine::Image draw() {
        frontEnd_->frame(0);
        return frontEnd_->renderer().readPixels();
    }

private:
    TempDir data_;
    corvanta::sdl::FrontEndConfig config_;
    GameApp app_;
    std::unique_ptr<corvanta::sdl::SdlFrontEnd> frontEnd_;
    bool ok_ = false;
};

// A label's box in frame pixels (x right, y down), as drawn.
struct Box {
    int left, top, right, bottom;  // right and bottom exclusive
};
Box boxOf(engine::Label* label, int frameHeight) {
    const engine::Size size = label->getContentSize();
    const Vec2 a = label->convertToWorldSpace(Vec2(0, 0));
    const Vec2 b = label->convertToWorldSpace(Vec2(size.width, size.height));
    return {int(std::floor(std::min(a.x, b.x))), int(std::floor(frameHeight - std::max(a.y, b.y))),
            int(std::ceil(std::max(a.x, b.x))), int(std::ceil(frameHeight - std::min(a.y, b.y)))};
}

// The frame drawn with the label's glyphs transparent, then the glyphs back.
engine::Image withoutGlyphs(Screen& screen, engine::Label* label) {
    const engine::Color4B colour = label->getTextColor();
    label->setTextColor(engine::Color4B{colour.r, colour.g, colour.b, 0});
    engine::Image frame = screen.draw();
    label->setTextColor(colour);
    return frame;
}

// Pixels of the box that differ from the background beside them: the background is
// taken at the frame's left edge on the same row (it only changes from row to row).
int strayPixels(const engine::Image& frame, const Box& box) {
    int stray = 0;
    for (int y = std::max(0, box.top); y < std::min(frame.height, box.bottom); ++y) {
        const Color3B bg = at(frame, 2, y);
        for (int x = std::max(0, box.left); x < std::min(frame.width, box.right); ++x) {
            const Color3B p = at(frame, x, y);
            stray += std::abs(p.r - bg.r) > 6 || std::abs(p.g - bg.g) > 6 || std::abs(p.b - bg.b) > 6;
        }
    }
    return stray;
}

engine::Label* labelIn(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
    }
    return nullptr;
}

// "Back" and "More" stand on the lower edge of their tiles: the tile's outline leaves
// their box clear, in every language, on the three screens that have them.
TEST(TileLabels, NoOutlineCrossesTheBackOrMoreLabel) {
    using Start = GameApp::Start;
    struct Case {
        const char* name;
        GameApp::StartPoint start;
    };
    const Case screens[] = {{"stage-select", {Start::StageSelect, 0, 1}},
                            {"time-attack-select", {Start::TimeAttackSelect, 0, 1}},
                            {"play", {Start::Play, GameMode::Stage, 2}}};
    for (const char* language : {"en", "zh", "ja"}) {
        for (const Case& c : screens) {
            SCOPED_TRACE(std::string(c.name) + " in " + language);
            Screen screen(language, c.start);
            ASSERT_TRUE(screen.ok());
            screen.run(2.5f);  // entrances over
            std::vector<std::pair<std::string, engine::MenuItemImage*>> buttons;
            if (auto* s = screen.layer<StageSelect>()) {
                s->btnUnlock->setVisible(true);
                buttons = {{"Back", s->btnBack}, {"More", s->btnUnlock}};
            } else if (auto* t = screen.layer<TimeAttackSelect>()) {
                buttons = {{"Back", t->btnBack}};
            } else if (auto* g = screen.layer<Game>()) {
                buttons = {{"Back", g->btnBack}};
            }
            ASSERT_FALSE(buttons.empty());
            for (auto& [name, button] : buttons) {
                engine::Label* label = labelIn(button);
                ASSERT_NE(label, nullptr) << name;
                const engine::Image frame = withoutGlyphs(screen, label);
                savePng(frame, std::string(c.name) + "-" + language + "-" + name);
                const Box box = boxOf(label, frame.height);
                EXPECT_GT(box.right - box.left, 40) << name;
                EXPECT_EQ(strayPixels(frame, box), 0)
                    << name << " (" << label->getString() << "): box " << box.left << ".." << box.right << " x "
                    << box.top << ".." << box.bottom;
            }
        }
    }
}

// The star count moves along the meter and stands on a marker's lower edge at 0, 20,
// 50, 100 and 200 stars: no marker stroke shows in its box at any count.
TEST(StarCount, NoMarkerCrossesTheCount) {
    Screen screen("en", {GameApp::Start::Play, GameMode::Endless, 1});
    ASSERT_TRUE(screen.ok());
    screen.run(2.0f);
    auto* game = screen.layer<Game>();
    ASSERT_NE(game, nullptr);
    StarBar* bar = game->starBar;
    for (int count : {0, 1, 2, 19, 20, 21, 35, 50, 99, 100, 150, 199, 200, 245}) {
        bar->count = count;
        bar->updateMeter();
        screen.run(0.8f);  // the ring from the fill's end has spread and gone
        const engine::Image frame = withoutGlyphs(screen, bar->lblCount);
        if (count == 0) savePng(screen.draw(), "star-count-0");
        const Box box = boxOf(bar->lblCount, frame.height);
        EXPECT_EQ(strayPixels(frame, box), 0) << bar->lblCount->getString() << ": box " << box.left << ".."
                                              << box.right << " x " << box.top << ".." << box.bottom;
    }
}

// Relative luminance (sRGB), 0 to 1.
double luminance(Color3B c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Stage 1's second hint step: the tick bobs up into the first hint's words. At the top of
// its bob, white text has at least 3:1 contrast with everything under it, and the tick
// still shows, in full below the text and dimmed under it.
TEST(StageOneHint, TextReadsOverTheTickAndTheTickStillShows) {
    for (const char* language : {"en", "zh", "ja"}) {
        SCOPED_TRACE(language);
        Screen screen(language, {GameApp::Start::Play, GameMode::Stage, 1});
        ASSERT_TRUE(screen.ok());
        screen.run(4.0f);  // the board is in and the hint has faded in
        auto* game = screen.layer<Game>();
        ASSERT_NE(game, nullptr);
        engine::Label* hint = nullptr;
        for (engine::Node* child : game->mainLayer->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label != game->lblStage && label != game->lblMoves) hint = label;
        }
        ASSERT_NE(hint, nullptr);
        ASSERT_EQ(hint->getOpacity(), 255);
        game->animateTutorial12();
        screen.run(1.0f);
        ASSERT_NE(game->tutTick, nullptr);
        game->tutTick->stopAllActions();
        game->tutTick->setOpacity(255);
        game->tutTick->setPosition(162, 162 + 20);  // the top of its bob

        const engine::Image frame = withoutGlyphs(screen, hint);
        const engine::Image shown = screen.draw();
        savePng(frame, std::string("stage-one-hint-") + language + "-without-glyphs");
        savePng(shown, std::string("stage-one-hint-") + language);
        // Under every pixel of the glyphs (where they change the frame), and a pixel
        // around, what lies behind them gives white text at least 3:1 contrast.
        const Box box = boxOf(hint, frame.height);
        auto inked = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Color3B a = at(frame, x + dx, y + dy), b = at(shown, x + dx, y + dy);
                    if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) return true;
                }
            return false;
        };
        int glyphPixels = 0, poor = 0, firstX = 0, firstY = 0;
        for (int y = std::max(1, box.top); y < std::min(frame.height - 1, box.bottom); ++y)
            for (int x = std::max(1, box.left); x < std::min(frame.width - 1, box.right); ++x) {
                if (!inked(x, y)) continue;
                ++glyphPixels;
                if (luminance(at(frame, x, y)) > 1.05 / 3 - 0.05 && poor++ == 0) firstX = x, firstY = y;
            }
        EXPECT_GT(glyphPixels, 1000);
        EXPECT_EQ(poor, 0) << "white text has less than 3:1 contrast at " << poor << " pixels, first (" << firstX
                           << ", " << firstY << "), in its box " << box.left << ".." << box.right << " x " << box.top
                           << ".." << box.bottom;

        // The tick's disc left of its mark, below the text: its own turquoise.
        const engine::Size tickSize = game->tutTick->getContentSize();
        const Vec2 tick = game->tutTick->convertToWorldSpace(Vec2(tickSize.width / 2, tickSize.height / 2));
        const int tx = int(tick.x), ty = frame.height - int(tick.y);
        ASSERT_GE(ty + 20, box.bottom);
        const Color3B disc = at(frame, tx - 35, ty + 20);
        const Color3B turquoise = DataManager::getPieceColor(1);
        EXPECT_NEAR(disc.r, turquoise.r, 12);
        EXPECT_NEAR(disc.g, turquoise.g, 12);
        EXPECT_NEAR(disc.b, turquoise.b, 12);
        // The disc's top, inside the text's box: dimmed, not hidden.
        const int under = ty - 42;
        ASSERT_GE(under, box.top);
        ASSERT_LT(under, box.bottom);
        const Color3B dimmed = at(frame, tx, under), bg = at(frame, 2, under);
        EXPECT_GE(std::max({std::abs(dimmed.r - bg.r), std::abs(dimmed.g - bg.g), std::abs(dimmed.b - bg.b)}), 20);
    }
}

// The Symbols switch's word stands wholly on the top of its disc, clear of the three
// shapes above it, in every language and either way the switch is set: its box holds
// nothing but the disc's colour.
TEST(SymbolsSwitch, WordStandsOnTheDiscInEveryLanguage) {
    for (const char* language : {"en", "zh", "ja"}) {
        for (int on : {0, 1}) {
            SCOPED_TRACE(std::string(language) + (on ? ", on" : ", off"));
            Screen screen(language, {GameApp::Start::Title, 0, 1});
            ASSERT_TRUE(screen.ok());
            screen.run(2.0f);  // the intro is over
            Title* title = screen.layer<Title>();
            ASSERT_NE(title, nullptr);
            title->toggleSettings(false);
            screen.run(1.0f);
            if (on) title->toggleSymbols();  // off at first: pressed once, it shows its on image
            ASSERT_EQ(DataManager::getInstance()->symbolsOn, on);
            engine::Label* word = labelIn(title->btnSymbols);
            ASSERT_NE(word, nullptr);
            const std::string name = std::string("symbols-switch-") + language + (on ? "-on" : "-off");
            savePng(screen.draw(), name);
            const engine::Image frame = withoutGlyphs(screen, word);
            savePng(frame, name + "-without-word");
            const Box box = boxOf(word, frame.height);
            EXPECT_GT(box.right - box.left, 30);
            const Color3B disc = at(frame, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
            int stray = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    const Color3B p = at(frame, x, y);
                    stray += std::abs(p.r - disc.r) > 6 || std::abs(p.g - disc.g) > 6 || std::abs(p.b - disc.b) > 6;
                }
            EXPECT_EQ(stray, 0) << word->getString() << ": box " << box.left << ".." << box.right << " x " << box.top
                                << ".." << box.bottom;
        }
    }
}

}  // namespace
