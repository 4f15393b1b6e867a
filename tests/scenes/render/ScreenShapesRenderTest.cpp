// Every screen drawn by the real front end offscreen on five shapes of screen (9:21, 3:4,
// 16:9, 21:9 and 32:9), each screen once built on that shape and once turned to it from
// the other orientation: what the player should see lies inside the frame and shows, and
// nothing else shows (no number beside no tile, no cut-off button).
//
// What a screen shows is told apart from its background by drawing the same frame again
// with only the background: a pixel that differs belongs to some content, and it must lie
// on one of the screen's expected elements.
//
// Set CORVANTA_SHAPES_RENDER_DIR to a directory to keep the frames as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data/DataManager.h"
#include "engine/Engine.h"
#include "platform/local_kit/LocalServicesKit.h"
#include "platform/sdl/FrontEndConfig.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlSurface.h"
#include "platform/sdl/SqliteKeyValueStore.h"
#include "programs/KitTexts.h"
#include "scenes/GameApp.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/daily/DailyLinks.h"
#include "scenes/daily/DailyResultCard.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/play/DirectStart.h"
#include "scenes/play/Game.h"
#include "support/ScreenBox.h"
#include "ui/GenericMessageBox.h"

namespace {

namespace fs = std::filesystem;
using engine::Node;
using engine::Rect;
using engine::Vec2;

const fs::path kResources = CORVANTA_TEST_RESOURCES;

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("corvanta-shapes-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct Shape {
    const char* name;
    int width, height;  // frame pixels: small, so that the software renderer is quick
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

const Shape kShapes[] = {{"9x21", 270, 630}, {"3x4", 360, 480}, {"16x9", 640, 360}, {"21x9", 840, 360},
                         {"32x9", 1280, 360}};

// Something the screen should show, by its box on the screen (design units).
struct Element {
    std::string name;
    Rect box;
    bool inside = true;  // lies inside the frame
    bool shows = true;   // draws something
    bool covers = true;  // what is drawn in its box belongs to the screen
};

using enginetest::screenBox;

Rect unite(const Rect& a, const Rect& b) {
    const float left = std::min(a.getMinX(), b.getMinX()), bottom = std::min(a.getMinY(), b.getMinY());
    return Rect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left, std::max(a.getMaxY(), b.getMaxY()) - bottom);
}

Element shown(const std::string& name, const Node* node) { return {name, screenBox(node)}; }
// Drawn, and inside the frame, but on another element (a text on its panel or tile).
Element onTop(const std::string& name, const Node* node) { return {name, screenBox(node), true, true, false}; }
// May be there, partly hidden or partly off the screen (a ping growing out of its button).
Element mayShow(const std::string& name, const Node* node) { return {name, screenBox(node), false, false, true}; }

// Those of `elements` hidden under something in front: they may show, nothing more.
void underneath(std::vector<Element>& elements) {
    for (Element& e : elements) e.shows = false;
}

class ScreenShapes : public ::testing::TestWithParam<std::tuple<Shape, bool>> {
protected:
    void SetUp() override {
        shape_ = std::get<0>(GetParam());
        turned_ = std::get<1>(GetParam());
        config_.offscreen = true;
        config_.mute = true;
        config_.language = "en";
        config_.dataDir = data_.path.string();
        config_.resourceDir = kResources.string();
        config_.windowWidth = turned_ ? shape_.height : shape_.width;
        config_.windowHeight = turned_ ? shape_.width : shape_.height;
        frontEnd_ = std::make_unique<corvanta::sdl::SdlFrontEnd>(config_);
        ASSERT_TRUE(frontEnd_->start());
        kit_ = corvanta::local_kit::makeLocalServicesKit(frontEnd_->store().database(), corvanta::programs::kitTexts());
        frontEnd_->setServicesKit(kit_.get());
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        if (frontEnd_) frontEnd_->setServicesKit(nullptr);
        kit_.reset();
        frontEnd_.reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    template <typename T>
    static T* current() {
        engine::Scene* scene = director()->getRunningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByName("sceneLayer")) : nullptr;
    }

    void wait(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) frontEnd_->frame(std::min(0.1f, seconds - t));
    }
    // Built on the other orientation, the screen is now turned to the shape under test
    // (the front end's resize protocol) and left until the cover is gone.
    void arrive() {
        if (!turned_) return;
        frontEnd_->resizeFrame(shape_.width, shape_.height);
        wait(1.2f);
    }
    // A scene built on the shape under test, or on the other orientation when turned.
    void enter(const std::function<engine::Scene*()>& make) {
        if (turned_) frontEnd_->resizeFrame(shape_.height, shape_.width);
        director()->replaceScene(make());
        frontEnd_->frame(0);
    }

    // The frame, the same frame with only `background` drawn, and the checks.
    void check(const std::string& screen, const std::vector<Node*>& background, const std::vector<Element>& elements) {
        SCOPED_TRACE(screen);
        const engine::Size visible = director()->getVisibleSize();
        frontEnd_->frame(0);
        const engine::Image frame = frontEnd_->renderer().readPixels();
        const engine::Image bare = backgroundOnly(background);
        save(frame, screen);
        ASSERT_EQ(frame.width, shape_.width);
        ASSERT_EQ(frame.height, shape_.height);
        ASSERT_EQ(bare.rgba.size(), frame.rgba.size());

        const float scale = shape_.width / visible.width;  // pixels per design unit
        const float margin = 2 / scale;                     // edges are smoothed over a pixel or two
        auto designOf = [&](int x, int y) { return Vec2((x + 0.5f) / scale, (shape_.height - y - 0.5f) / scale); };
        auto isContent = [&](size_t i) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(frame.rgba[4 * i + c]) - int(bare.rgba[4 * i + c])) > 16) return true;
            }
            return false;
        };
        auto grow = [](const Rect& r, float by) {
            return Rect(r.getMinX() - by, r.getMinY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
        };

        std::vector<int> drawn(elements.size(), 0);
        long stray = 0;
        Rect strayBox(1e9f, 1e9f, -2e9f, -2e9f);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                if (!isContent(size_t(y) * frame.width + x)) continue;
                const Vec2 p = designOf(x, y);
                bool covered = false;
                for (size_t e = 0; e < elements.size(); ++e) {
                    if (!grow(elements[e].box, margin).containsPoint(p)) continue;
                    ++drawn[e];
                    covered = covered || elements[e].covers;
                }
                if (!covered) {
                    ++stray;
                    strayBox = stray == 1 ? Rect(p, engine::Size(0, 0)) : unite(strayBox, Rect(p, engine::Size(0, 0)));
                }
            }
        }
        EXPECT_EQ(stray, 0) << "pixels on no element, within x " << strayBox.getMinX() << " to " << strayBox.getMaxX()
                            << ", y " << strayBox.getMinY() << " to " << strayBox.getMaxY() << " (screen "
                            << visible.width << " x " << visible.height << ")";
        for (size_t e = 0; e < elements.size(); ++e) {
            const Element& el = elements[e];
            if (el.inside) {
                const Rect screenRect(-1, -1, visible.width + 2, visible.height + 2);
                EXPECT_TRUE(screenRect.containsPoint(el.box.origin) &&
                            screenRect.containsPoint(Vec2(el.box.getMaxX(), el.box.getMaxY())))
                    << el.name << " leaves the frame: x " << el.box.getMinX() << " to " << el.box.getMaxX() << ", y "
                    << el.box.getMinY() << " to " << el.box.getMaxY() << " on " << visible.width << " x "
                    << visible.height;
            }
            if (el.shows) {
                EXPECT_GE(drawn[e], 2) << el.name << " does not show";
            }
        }
    }

    // The frame drawn again with every node hidden but `keep` (and what leads to them).
    engine::Image backgroundOnly(const std::vector<Node*>& keep) {
        auto leadsToKept = [&](Node* node) {
            for (Node* k : keep) {
                for (Node* n = k; n; n = n->getParent()) {
                    if (n == node) return true;
                }
            }
            return false;
        };
        std::vector<Node*> hidden;
        std::function<void(Node*)> hideAllBut = [&](Node* parent) {
            for (Node* child : parent->getChildren()) {
                if (std::find(keep.begin(), keep.end(), child) != keep.end()) continue;
                if (leadsToKept(child)) {
                    hideAllBut(child);
                } else if (child->isVisible()) {
                    child->setVisible(false);
                    hidden.push_back(child);
                }
            }
        };
        hideAllBut(director()->getRunningScene());
        frontEnd_->frame(0);
        engine::Image image = frontEnd_->renderer().readPixels();
        for (Node* n : hidden) n->setVisible(true);
        return image;
    }

    void save(const engine::Image& image, const std::string& screen) const {
        const char* dir = std::getenv("CORVANTA_SHAPES_RENDER_DIR");
        if (!dir || !*dir) return;
        std::string name = std::string(shape_.name) + (turned_ ? "-turned-" : "-") + screen + ".png";
        std::replace(name.begin(), name.end(), ' ', '-');
        std::ofstream(fs::path(dir) / name, std::ios::binary) << corvanta::sdl::encodePng(image);
    }

    static std::vector<Element> titleElements(Title* t) {
        std::vector<Element> out = {shown("title card", t->titleCard), shown("play", t->btnPlay),
                                    shown("modes button", t->btnExtraModes), shown("settings button", t->btnSettings)};
        const std::vector<std::pair<const char*, engine::MenuItemImage*>> modes = {
            {"endless", t->btnEndless}, {"time attack", t->btnTimeAttack}, {"blind", t->btnBlind},
            {"re-blind", t->btnReBlind}};
        const std::vector<std::pair<const char*, engine::MenuItemImage*>> settings = {
            {"symbols", t->btnSymbols}, {"credits", t->btnCredit}, {"music", t->btnMusic},
            {"more games", t->btnMore}, {"sound", t->btnSound},
            {"social", t->btnFB},      {"trophy", t->btnTrophy}, {"privacy", t->btnPrivacy}};
        // The daily button steps aside (fades out) while a fan is open.
        const bool fanOpen = t->modesOpen || t->settingsOpen;
        out.push_back(fanOpen ? mayShow("daily", t->btnDaily) : shown("daily", t->btnDaily));
        if (t->dailyTick->isVisible()) out.push_back(fanOpen ? mayShow("daily tick", t->dailyTick) : shown("daily tick", t->dailyTick));
        if (t->modesOpen) {
            for (const auto& [name, item] : modes) out.push_back(shown(name, item));
        }
        if (t->settingsOpen) {
            for (const auto& [name, item] : settings) out.push_back(shown(name, item));
        }
        return out;
    }

    // The local kit's screen in front of the scene: its dimmed cover is the background,
    // its panel and what stands on the panel the content; the scene shows dimmed through.
    void checkKitScreen(const std::string& screen, std::vector<Node*> background, std::vector<Element> under) {
        Node* overlay = director()->getRunningScene()->getChildByName(corvanta::local_kit::LocalServicesKit::kOverlayName);
        ASSERT_NE(overlay, nullptr) << screen;
        ASSERT_GE(overlay->getChildrenCount(), 3u);
        underneath(under);
        std::vector<Element> elements = under;
        const std::vector<Node*>& parts = overlay->getChildren();
        background.push_back(parts[0]);  // the cover over the whole screen
        elements.push_back(shown("kit panel", parts[1]));
        for (size_t i = 2; i < parts.size(); ++i) {
            if (parts[i]->getContentSize().width > 0) elements.push_back(onTop("kit text or button", parts[i]));
        }
        check(screen, background, elements);
    }

    TempDir data_;
    corvanta::sdl::FrontEndConfig config_;
    std::unique_ptr<corvanta::sdl::SdlFrontEnd> frontEnd_;
    std::unique_ptr<corvanta::local_kit::LocalServicesKit> kit_;
    Shape shape_{};
    bool turned_ = false;
};

TEST_P(ScreenShapes, EveryScreenStandsInsideTheFrameAndShowsNothingStray) {
    GameApp app;  // from the splash, as players start
    ASSERT_TRUE(frontEnd_->launch(app));

    // The splash, its logo held at the centre.
    auto* splash = current<Splash>();
    ASSERT_NE(splash, nullptr);
    if (turned_) {
        wait(0.05f);
        frontEnd_->resizeFrame(shape_.width, shape_.height);
        wait(0.92f);
    } else {
        wait(0.6f);
    }
    ASSERT_EQ(current<Splash>(), splash);
    check("splash", {splash->background, splash->gradient}, {shown("logo", splash->logo)});

    // The title, and the title with each fan open.
    enum class Open { Nothing, Modes, Settings, Credits, Achievements };
    for (Open open : {Open::Nothing, Open::Modes, Open::Settings, Open::Credits, Open::Achievements}) {
        enter(Title::createScene);
        Title* title = current<Title>();
        ASSERT_NE(title, nullptr);
        wait(1.5f);
        if (open == Open::Modes) title->toggleModes(false);
        if (open != Open::Nothing && open != Open::Modes) title->toggleSettings(false);
        wait(0.6f);
        if (open == Open::Credits) title->showCredit();
        if (open == Open::Achievements) title->openTrophy();
        wait(0.6f);
        arrive();
        const std::vector<Node*> background = {title->background, title->gradient};
        std::vector<Element> elements = titleElements(title);
        switch (open) {
            case Open::Nothing: check("title", background, elements); break;
            case Open::Modes: check("title modes fan", background, elements); break;
            case Open::Settings: check("title settings panel", background, elements); break;
            case Open::Credits: {
                GenericMessageBox* box = nullptr;
                for (Node* child : title->getChildren()) {
                    if (!box) box = dynamic_cast<GenericMessageBox*>(child);
                }
                ASSERT_NE(box, nullptr);
                underneath(elements);
                elements.push_back(shown("box panel", box->bg));
                elements.push_back(onTop("box text", box->lblMessage));
                elements.push_back(onTop("box OK", box->btnYes));
                check("message box", background, elements);
                break;
            }
            case Open::Achievements: checkKitScreen("kit achievements", background, elements); break;
        }
    }

    // Stage select with ten stages cleared: one group, the More button and its ping.
    DataManager* data = DataManager::getInstance();
    for (int k = 0; k < 10; ++k) data->clearStage(k);
    data->unlockedGroups = 1;
    data->saveData();
    data->mode = GameMode::Stage;
    data->sceneEntry = SceneEntry::TitleToSelect;
    enter(StageSelect::createScene);
    wait(1.5f);
    arrive();
    {
        auto* s = current<StageSelect>();
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->btnUnlock->isVisible());
        std::vector<Element> elements = {shown("back", s->btnBack), shown("more", s->btnUnlock)};
        if (s->unlockPing) elements.push_back(mayShow("more ping", s->unlockPing));
        for (int k = 0; k < StageSelect::kRows * s->shownGroups; ++k) {
            elements.push_back(shown("tile " + std::to_string(k + 1), s->stageButtons[k]));
            for (Node* ping : s->stageButtons[k]->getChildren()) elements.push_back(mayShow("stage ping", ping));
            // A number stands on its tile.
            if (s->stageLabels[k]->isVisible()) elements.push_back(onTop("number " + std::to_string(k + 1), s->stageLabels[k]));
        }
        check("stage select", {s->background}, elements);
    }

    // Time-attack select, and the kit's leaderboard over it.
    for (bool leaderboard : {false, true}) {
        data->mode = GameMode::TimeAttack;
        data->sceneEntry = SceneEntry::TitleToSelect;
        enter(TimeAttackSelect::createScene);
        wait(1.5f);
        auto* t = current<TimeAttackSelect>();
        ASSERT_NE(t, nullptr);
        if (leaderboard) t->showLBFor(3);
        wait(0.2f);
        arrive();
        std::vector<Element> elements = {shown("back", t->btnBack), shown("explanation", t->lblInfo)};
        for (int i = 0; i < TimeAttackSelect::kDifficulties; ++i) {
            elements.push_back(shown("difficulty " + std::to_string(i), t->btnDifficulty[i]));
            elements.push_back(shown("best " + std::to_string(i), t->lblBest[i]));
            elements.push_back(shown("rank " + std::to_string(i), t->btnRank[i]));
        }
        if (leaderboard) {
            checkKitScreen("kit leaderboard", {t->background}, elements);
        } else {
            check("time-attack select", {t->background}, elements);
        }
    }

    // The daily select, and the result card over it (as over the play scene).
    for (bool card : {false, true}) {
        data->sceneEntry = SceneEntry::TitleToSelect;
        enter(DailySelect::createScene);
        wait(1.5f);
        auto* d = current<DailySelect>();
        ASSERT_NE(d, nullptr);
        DailyResultCard* shownCard = nullptr;
        if (card) {
            shownCard = DailyResultCard::create({d->days[0], 9, 8, true}, nullptr);
            ASSERT_NE(shownCard, nullptr);
            d->addChild(shownCard, 99999);
            wait(0.6f);
        }
        arrive();
        std::vector<Element> elements = {shown("back", d->btnBack), shown("title", d->lblTitle),
                                         shown("streak", d->lblStreak), shown("explanation", d->lblInfo)};
        for (int i = 0; i < DailySelect::kDays; ++i) elements.push_back(shown("day " + std::to_string(i), d->btnDay[i]));
        if (!card) {
            check("daily select", {d->background}, elements);
            continue;
        }
        underneath(elements);
        elements.push_back(shown("card panel", shownCard->panel));
        for (Node* label : std::vector<Node*>{shownCard->lblTitle, shownCard->lblMoves, shownCard->lblBest,
                                              shownCard->lblRank, shownCard->lblStreak, shownCard->lblNote}) {
            elements.push_back(onTop("card text", label));
        }
        elements.push_back(onTop("share", shownCard->btnShare));
        elements.push_back(onTop("continue", shownCard->btnContinue));
        check("daily result card", {d->background, shownCard->shade}, elements);
    }

    // The very hard time-attack puzzle: a board six columns wide.
    enter([] { return play::createDirectStartScene(GameMode::TimeAttack, 3); });
    wait(3.0f);  // slid in; the ripples of the empty cells are gone
    arrive();
    {
        auto* g = current<Game>();
        ASSERT_NE(g, nullptr);
        Rect board = screenBox(g->boardLayer->getChildren().front());
        for (Node* sprite : g->boardLayer->getChildren()) board = unite(board, screenBox(sprite));
        ASSERT_GT(board.size.width, 5 * Game::kCellPitch);
        check("six-column board", {g->background, g->gradient},
              {{"board", board}, shown("back", g->btnBack), shown("retry", g->btnRetry), shown("moves", g->lblMoves)});
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapes, ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string("s") + std::get<0>(info.param).name +
                                    (std::get<1>(info.param) ? "_turned" : "_built");
                         });

}  // namespace
