// Turning the screen: the application's protocol on the running scene's "sceneLayer", the
// "Please Wait" cover, and every screen laid out again for the new visible size.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "scenes/GameApp.h"
#include "scenes/Splash.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"
#include "scenes/play/StarBar.h"
#include "support/ScreenBox.h"

using enginetest::screenBox;

namespace scenetest {
namespace {

using engine::Size;

class OrientationTest : public SceneTest {
protected:
    // What the front end does when the window changes shape.
    void turnTo(float width, float height) {
        app.applicationScreenSizeWillChange();
        env.director()->getOpenGLView()->setFrameSize(width, height);
        app.applicationScreenSizeDidChange(static_cast<int>(width), static_cast<int>(height));
    }
    // The covers on a layer: (black sprites at z 99, "Please Wait" labels at z 100).
    static std::pair<int, int> covers(engine::Layer* layer) {
        int sprites = 0, labels = 0;
        for (engine::Node* child : layer->getChildren()) {
            if (child->getLocalZOrder() == 99 && dynamic_cast<engine::Sprite*>(child)) ++sprites;
            auto* label = dynamic_cast<engine::Label*>(child);
            if (child->getLocalZOrder() == 100 && label && label->getString() == "Please Wait") ++labels;
        }
        return {sprites, labels};
    }
    static void expectFullScreen(engine::Sprite* background, const Size& visible) {
        EXPECT_EQ(background->getPosition(), Vec2(visible.width / 2, visible.height / 2));
        EXPECT_EQ(background->getScaleX(), visible.width);
        EXPECT_EQ(background->getScaleY(), visible.height);
    }
    static void expectCentred(engine::Node* layer, const Size& visible) {
        EXPECT_EQ(layer->getPosition(), Vec2(visible.width / 2, visible.height / 2));
    }

    GameApp app;
    const Size landscape{2880, 1920};  // a 1920 x 1280 frame under the fixed height
};

TEST_F(OrientationTest, EveryShapeShowsAtLeastTheNineBySixteenArea) {
    struct Case {
        Size frame, visible;
    };
    const std::vector<Case> cases = {
        {{450, 975}, {1080, 2340}},     // 9:19.5: the width is held, the height grows
        {{1080, 2520}, {1080, 2520}},   // 9:21
        {{390, 844}, {1080, 2338}},     // rounded up
        {{1080, 1920}, {1080, 1920}},   // 9:16 itself: the fixed height
        {{1280, 1920}, {1280, 1920}},
        {{1536, 2048}, {1440, 1920}},   // 3:4
        {{1920, 1080}, {3414, 1920}},   // 16:9
        {{3840, 1080}, {6827, 1920}},   // 32:9
        {{844, 390}, {4156, 1920}},     // the phone turned
    };
    env.runScene(Title::createScene());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height)));
        turnTo(c.frame.width, c.frame.height);
        EXPECT_EQ(env.visibleSize(), c.visible);
        EXPECT_EQ(env.director()->getVisibleOrigin(), Vec2(0, 0));
        // A touch at the frame's top-right pixel lands at the top-right of the visible area.
        const Vec2 corner = env.director()->getOpenGLView()->convertFramePointToDesign(Vec2(c.frame.width, 0));
        EXPECT_NEAR(corner.x, c.visible.width, 1.0f);
        EXPECT_NEAR(corner.y, c.visible.height, 1.0f);
    }
}

TEST_F(OrientationTest, ASixColumnBoardStaysWholeOnATallPhone) {
    for (Size frame : {Size(450, 975), Size(1080, 2520)}) {
        SCOPED_TRACE(std::to_string(int(frame.height)));
        env.setFrameSize(1280, 1920);
        turnTo(frame.width, frame.height);
        data()->mode = GameMode::TimeAttack;
        data()->curStage = 3;
        data()->sceneEntry = SceneEntry::TimeAttackSelectToPlay;
        data()->loadStageDataFromFile(3, "ta");
        env.runScene(Game::createScene());
        env.step(3.0f);  // slid in, and the ripples of the empty cells are gone
        auto* game = current<Game>();
        ASSERT_NE(game, nullptr);
        const Size visible = env.visibleSize();
        int columns = 0;
        for (int c = 0; c < 6; ++c) {
            bool used = false;
            for (int r = 0; r < 6; ++r) used = used || game->borderSprites[r][c];
            columns += used;
        }
        ASSERT_EQ(columns, 6);
        for (engine::Node* sprite : game->boardLayer->getChildren()) {
            const engine::Rect box = screenBox(sprite);
            EXPECT_GE(box.getMinX(), 0);
            EXPECT_LE(box.getMaxX(), visible.width);
            EXPECT_GE(box.getMinY(), 0);
            EXPECT_LE(box.getMaxY(), visible.height);
        }
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    }
}

TEST_F(OrientationTest, TheCoverHidesTheChangeAndIsGoneAfterPointNineSeconds) {
    env.runScene(Title::createScene());
    Title* title = current<Title>();
    turnTo(1920, 1280);
    EXPECT_EQ(covers(title), std::make_pair(1, 1));
    engine::Sprite* cover = nullptr;
    for (engine::Node* child : title->getChildren()) {
        if (child->getLocalZOrder() == 99) cover = dynamic_cast<engine::Sprite*>(child);
    }
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(cover->getScaleX(), 5000);
    env.step(0.35f);
    EXPECT_EQ(cover->getOpacity(), 255);  // opaque until 0.35 s
    env.step(0.5f);
    EXPECT_EQ(covers(title), std::make_pair(1, 1));
    env.step(0.06f);
    EXPECT_EQ(covers(title), std::make_pair(0, 0));

    // A second turn while a cover fades stacks a second one; both go 0.9 s after the later.
    turnTo(1280, 1920);
    env.step(0.5f);
    turnTo(1920, 1280);
    EXPECT_EQ(covers(title), std::make_pair(2, 2));
    env.step(0.85f);
    EXPECT_EQ(covers(title), std::make_pair(1, 1));
    env.step(0.06f);
    EXPECT_EQ(covers(title), std::make_pair(0, 0));
}

// Every screen, turned to landscape, stands on the new visible area.
TEST_F(OrientationTest, EveryScreenIsLaidOutForTheNewVisibleSize) {
    struct Screen {
        std::string name;
        std::function<engine::Scene*()> make;
        std::function<void(engine::Layer*, const Size&)> check;
    };
    const std::vector<Screen> screens = {
        {"splash", [] { return Splash::createScene(); },
         [this](engine::Layer* l, const Size& v) {
             auto* s = static_cast<Splash*>(l);
             expectFullScreen(s->background, v);
             EXPECT_EQ(s->gradient->getScaleY(), v.height / 2048);
             EXPECT_EQ(s->gradient->getScaleX(), v.width);
             expectCentred(s->mainLayer, v);
         }},
        {"title", [] { return Title::createScene(); },
         [this](engine::Layer* l, const Size& v) {
             auto* t = static_cast<Title*>(l);
             expectFullScreen(t->background, v);
             EXPECT_EQ(t->gradient->getScaleX(), v.width);
             expectCentred(t->mainLayer, v);
             EXPECT_EQ(t->btnPlay->getPosition(), Vec2(-253, -0.225f * 1920));  // relative to the centre
         }},
        {"stage select",
         [this] {
             data()->sceneEntry = SceneEntry::TitleToSelect;
             return StageSelect::createScene();
         },
         [this](engine::Layer* l, const Size& v) {
             auto* s = static_cast<StageSelect*>(l);
             expectFullScreen(s->background, v);
             expectCentred(s->mainLayer, v);
             EXPECT_EQ(s->btnBack->getPosition(), Vec2(0.425f * v.width, 0.45f * v.height));
             EXPECT_EQ(s->btnUnlock->getPosition(), Vec2(0.425f * v.width, -0.45f * v.height));
             for (int r = 0; r < 10; ++r) EXPECT_EQ(s->stageButtons[r]->getPosition(), s->getFinalPosition(0, r));
             EXPECT_GT(s->stageButtons[10]->getPositionX(), v.width / 2);  // unopened groups wait off screen
         }},
        {"time-attack select",
         [this] {
             data()->sceneEntry = SceneEntry::TitleToSelect;
             return TimeAttackSelect::createScene();
         },
         [this](engine::Layer* l, const Size& v) {
             auto* s = static_cast<TimeAttackSelect*>(l);
             expectFullScreen(s->background, v);
             expectCentred(s->mainLayer, v);
             EXPECT_EQ(s->btnBack->getPosition(), Vec2(0.425f * v.width, 0.45f * v.height));
             EXPECT_EQ(s->lblInfo->getPosition(), Vec2(0, 0.25f * v.height));
             for (int i = 0; i < 4; ++i) EXPECT_EQ(s->btnDifficulty[i]->getPositionX(), -225);
         }},
        {"play",
         [this] {
             data()->mode = GameMode::Stage;
             data()->curStage = 2;
             data()->sceneEntry = SceneEntry::StageSelectToPlay;
             data()->loadStageDataFromFile(2, "s");
             return Game::createScene();
         },
         [this](engine::Layer* l, const Size& v) {
             auto* g = static_cast<Game*>(l);
             expectFullScreen(g->background, v);
             expectCentred(g->mainLayer, v);
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        env.setFrameSize(1280, 1920);
        env.runScene(screen.make());
        engine::Layer* layer = current<engine::Layer>();
        ASSERT_NE(layer, nullptr);
        env.step(0.2f);  // turned while the entrance is still running
        turnTo(1920, 1280);
        ASSERT_EQ(env.visibleSize(), landscape);
        env.step(1.0f);
        if (screen.name == "splash") {
            // (the splash hands over at 1.4 s, turned or not)
            ASSERT_EQ(current<engine::Layer>(), layer);
        }
        screen.check(layer, landscape);
        env.step(2.0f);
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    }
}

TEST_F(OrientationTest, StageSelectRowsSlideInAgainFromTheNewRightEdge) {
    clearStages(10, 1);
    data()->sceneEntry = SceneEntry::PlayToSelect;
    env.runScene(StageSelect::createScene());
    auto* s = current<StageSelect>();
    env.step(1.5f);
    turnTo(1920, 1280);
    // At once: every tile back at its start place, computed with the new width.
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(s->stageButtons[10 * g]->getPosition(), Vec2(2880 + 148 * g, 666)) << g;
    }
    env.step(1.5f);
    EXPECT_EQ(s->stageButtons[9]->getPosition(), Vec2(0, 621 - 138 * 9));
    EXPECT_EQ(s->stageLabels[9]->getPosition(), Vec2(-35, 621 - 138 * 9 - 35));
}

TEST_F(OrientationTest, TimeAttackRowsSlideInAgainFromTheNewRightEdge) {
    data()->sceneEntry = SceneEntry::PlayToSelect;
    env.runScene(TimeAttackSelect::createScene());
    auto* s = current<TimeAttackSelect>();
    env.step(1.0f);
    turnTo(1920, 1280);
    EXPECT_EQ(s->btnDifficulty[0]->getPositionX(), 2880 - 225);
    EXPECT_EQ(s->btnRank[3]->getPositionX(), 2880 + 225);
    EXPECT_EQ(s->lblInfo->getPositionX(), 2880);
    env.step(1.0f);
    EXPECT_EQ(s->btnDifficulty[0]->getPositionX(), -225);
    EXPECT_EQ(s->btnRank[3]->getPositionX(), 225);
    EXPECT_EQ(s->lblInfo->getPositionX(), 0);
}

TEST_F(OrientationTest, ATurnDuringTheSplashKeepsItsHandOverTime) {
    env.runScene(Splash::createScene(), 0);
    auto* splash = current<Splash>();
    env.step(0.7f);
    turnTo(1920, 1280);
    expectCentred(splash->mainLayer, landscape);
    env.step(0.68f);
    EXPECT_EQ(current<Splash>(), splash);
    env.step(0.04f);
    EXPECT_NE(current<Title>(), nullptr);
}

TEST_F(OrientationTest, TheCoverCoversTheWholeNewScreen) {
    struct Case {
        Size from, to;
    };
    for (const Case& c : {Case{{390, 844}, {844, 390}}, Case{{1280, 1920}, {3840, 1080}}, Case{{1920, 1080}, {450, 1050}},
                          Case{{3840, 1080}, {390, 844}}}) {
        SCOPED_TRACE(std::to_string(int(c.from.width)) + "x" + std::to_string(int(c.from.height)) + " to " +
                     std::to_string(int(c.to.width)) + "x" + std::to_string(int(c.to.height)));
        turnTo(c.from.width, c.from.height);
        env.runScene(Title::createScene());
        Title* title = current<Title>();
        turnTo(c.to.width, c.to.height);
        env.frame(0.1f);
        const Size v = env.visibleSize();
        // Drawn in front of everything, black, at each corner and in the middle (the label
        // stands in the lower-left corner).
        for (Vec2 p : {Vec2(1, 1) * 0.5f, Vec2(v.width - 0.5f, 0.5f), Vec2(0.5f, v.height - 0.5f),
                       Vec2(v.width - 0.5f, v.height - 0.5f), Vec2(v.width / 2, v.height / 2)}) {
            const auto top = env.renderer.topQuadAt(p);
            ASSERT_TRUE(top.has_value()) << p.x << ", " << p.y;
            if (p.x < 300 && p.y < 100) continue;
            EXPECT_EQ(top->color(), engine::Color4B(0, 0, 0, 255)) << p.x << ", " << p.y;
        }
        EXPECT_EQ(covers(title), std::make_pair(1, 1));
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    }
}

TEST_F(OrientationTest, UnopenedGroupsShowNoNumbersAfterATurnToAVeryWideScreen) {
    for (Size from : {Size(1280, 1920), Size(450, 1050)}) {
        SCOPED_TRACE(std::to_string(int(from.width)));
        turnTo(from.width, from.height);
        clearStages(3, 1);
        data()->sceneEntry = SceneEntry::PlayToSelect;
        env.runScene(StageSelect::createScene());
        auto* s = current<StageSelect>();
        env.step(1.5f);
        turnTo(3840, 1080);  // 32:9
        for (float wait : {0.0f, 1.5f}) {
            env.step(wait);
            const engine::Rect screen(0, 0, env.visibleSize().width, env.visibleSize().height);
            int seen = 0;
            for (int k = 0; k < 80; ++k) {
                engine::Label* label = s->stageLabels[k];
                if (!label->isVisible() || !screen.intersectsRect(screenBox(label))) continue;
                ++seen;
                // On screen a number stands on its own tile.
                const engine::Rect box = screenBox(label);
                EXPECT_TRUE(screenBox(s->stageButtons[k]).containsPoint(Vec2(box.getMidX(), box.getMidY()))) << k + 1;
            }
            EXPECT_EQ(seen, wait > 0 ? 1 : 0);  // "10", once its tile is back
        }
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    }
}

TEST_F(OrientationTest, TheUnlockPingFollowsTheMoreButton) {
    clearStages(10, 1);
    data()->sceneEntry = SceneEntry::PlayToSelect;
    env.runScene(StageSelect::createScene());
    auto* s = current<StageSelect>();
    ASSERT_TRUE(s->btnUnlock->isVisible());
    env.step(1.0f);  // a ping half grown
    ASSERT_NE(s->unlockPing, nullptr);
    engine::Sprite* ping = s->unlockPing;
    turnTo(1920, 1280);
    EXPECT_EQ(s->btnUnlock->getPosition(), Vec2(0.425f * 2880, -0.45f * 1920));
    EXPECT_EQ(ping->getPosition(), s->btnUnlock->getPosition());
    EXPECT_EQ(worldOf(ping), worldOf(s->btnUnlock));
    env.step(2.0f);  // and the next one starts there too
    ASSERT_NE(s->unlockPing, nullptr);
    EXPECT_NE(s->unlockPing, ping);
    EXPECT_EQ(s->unlockPing->getPosition(), s->btnUnlock->getPosition());
}

TEST_F(OrientationTest, AfterATurnDuringTheSplashTheLogoHasLeftWhenTheTitleCutsIn) {
    // The splash hands over in the frame that reaches 1.4 s (frame 84 at 60 frames a
    // second): the frame before it is the splash's last.
    for (int turnFrame : {42, 66}) {  // while the logo stands still, and while it leaves
        SCOPED_TRACE(turnFrame);
        env.setFrameSize(1280, 1920);
        env.runScene(Splash::createScene(), 0);
        auto* splash = current<Splash>();
        env.stepFrames(turnFrame);
        turnTo(1920, 1080);
        env.stepFrames(83 - turnFrame);
        ASSERT_EQ(current<Splash>(), splash);
        EXPECT_LE(screenBox(splash->logo).getMaxX(), 0);
        env.frame();
        EXPECT_NE(current<Title>(), nullptr);
        env.director()->reset();
        env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
    }
}

// From a tall phone (the visible height 2520) to landscape (1920) and back: what stands
// at a fraction of the height keeps to it, also when the turn comes during the entrance.
TEST_F(OrientationTest, ATurnThatChangesTheHeightKeepsWhatStandsAtFractionsOfIt) {
    for (float turnAfter : {0.2f, 3.0f}) {
        SCOPED_TRACE(turnAfter);
        for (Size to : {Size(1920, 1080), Size(450, 1050)}) {
            const Size from(to.height, to.width);
            env.setFrameSize(1280, 1920);
            turnTo(from.width, from.height);
            env.runScene(Title::createScene());
            auto* title = current<Title>();
            env.step(turnAfter);
            turnTo(to.width, to.height);
            env.step(3.0f);
            const float H = env.visibleSize().height;
            EXPECT_NEAR(title->btnPlay->getPositionY(), -0.225f * H, 0.01f);
            EXPECT_NEAR(title->btnSettings->getPositionY(), -0.225f * H - 182, 0.01f);
            const float bob = title->titleCard->getPositionY() - 0.15f * H;  // bobbing 0 to 25 above
            EXPECT_GE(bob, -0.01f);
            EXPECT_LE(bob, 25.01f);

            struct Play {
                int32_t mode;
                SceneEntry::Value entry;
            };
            for (Play p : {Play{GameMode::Endless, SceneEntry::TitleToPlay}, Play{GameMode::Blind, SceneEntry::TitleToPlay},
                           Play{GameMode::TimeAttack, SceneEntry::TimeAttackSelectToPlay}}) {
                SCOPED_TRACE(p.mode);
                turnTo(from.width, from.height);
                data()->mode = p.mode;
                data()->curStage = p.mode == GameMode::TimeAttack ? 1 : -1;
                data()->sceneEntry = p.entry;
                if (p.mode == GameMode::TimeAttack) data()->loadStageDataFromFile(1, "ta");
                env.director()->replaceScene(Game::createScene());
                env.step(turnAfter);
                auto* game = current<Game>();
                ASSERT_NE(game, nullptr);
                turnTo(to.width, to.height);
                env.step(3.0f);
                const float h = env.visibleSize().height;
                EXPECT_NEAR(game->btnBack->getPositionY(), 0.45f * h, 0.01f);
                if (p.mode == GameMode::Endless) {
                    EXPECT_NEAR(game->starBar->getPositionY(), 0.35f * h, 0.01f);
                    for (engine::Sprite* star : game->starSprites) EXPECT_NEAR(star->getPositionY(), -0.35f * h, 0.01f);
                }
                if (p.mode == GameMode::TimeAttack) {
                    EXPECT_NEAR(game->lblMoves->getPositionY(), 0.45f * h, 0.01f);
                }
                if (p.mode == GameMode::Blind) {
                    int hints = 0;
                    for (engine::Node* child : game->mainLayer->getChildren()) {
                        auto* label = dynamic_cast<engine::Label*>(child);
                        if (!label || label->getString() != "Can you solve this ?") continue;
                        ++hints;
                        EXPECT_NEAR(label->getPositionY(), 0.315f * h, 0.01f);
                    }
                    EXPECT_EQ(hints, 1);
                }
            }
            env.director()->reset();
            env.director()->setOpenGLView(engine::GLView::create("corvanta-test"));
        }
    }
}

TEST_F(OrientationTest, AnOpenBoxStaysAboveTheCoverAndKeepsToTheCentre) {
    env.runScene(Title::createScene());
    Title* title = current<Title>();
    env.step(1.2f);
    tap(title->btnSettings);
    env.step(0.5f);
    tap(title->btnCredit);
    env.step(0.4f);
    engine::Node* box = nullptr;
    for (engine::Node* child : title->getChildren()) {
        if (child->getLocalZOrder() == 99999) box = child;
    }
    ASSERT_NE(box, nullptr);
    turnTo(1920, 1280);
    EXPECT_EQ(title->getChildren().back(), box);  // drawn last
    // It keeps to the centre of the screen: at its old place it would stand half off a
    // much wider or narrower screen, its buttons out of reach.
    env.frame();
    EXPECT_EQ(box->getPosition(), Vec2(landscape.width / 2, landscape.height / 2));
    turnTo(450, 1050);
    env.frame();
    EXPECT_EQ(box->getPosition(), Vec2(540, 1260));
}

TEST_F(OrientationTest, APuzzleTurnedBeforeItsEntranceStillSlidesInToTheCentre) {
    // Retry, skip and the next puzzle cross-fade into a new play scene: a turn during the
    // fade comes after the scene is built and before its entrance.
    env.runScene(Title::createScene());
    data()->mode = GameMode::Endless;
    data()->curStage = -1;
    data()->sceneEntry = SceneEntry::Direct;
    env.director()->replaceScene(engine::TransitionCrossFade::create(0.15f, Game::createScene()));
    env.step(0.05f);
    auto* game = current<Game>();
    ASSERT_NE(game, nullptr);
    turnTo(1920, 1280);
    env.step(2.0f);
    EXPECT_EQ(worldOf(game->boardLayer), Vec2(landscape.width / 2, landscape.height / 2) + game->boardOffset);
    const size_t n = game->starSprites.size();
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(game->starSprites[i]->getPositionX(), 100.0f * i - 50.0f * (n - 1)) << i;
    }
}

TEST_F(OrientationTest, TheHooksGoToTheSceneAboutToRunDuringAChange) {
    env.runScene(Title::createScene());
    data()->sceneEntry = SceneEntry::PlayToSelect;
    env.director()->replaceScene(TimeAttackSelect::createScene());  // pending until the next frame
    auto* next = dynamic_cast<TimeAttackSelect*>(env.director()->getNextScene()->getChildByName("sceneLayer"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GameApp::currentSceneLayer(), next);
    turnTo(1920, 1280);
    EXPECT_EQ(covers(next), std::make_pair(1, 1));
    env.step(1.0f);
    EXPECT_EQ(next->btnDifficulty[0]->getPositionX(), -225);
    expectFullScreen(next->background, landscape);
}

// The hooks go to the scene's "sceneLayer" only when that is a SceneLayer: a plain layer
// of that name (a test's, say) is passed over, and a SceneLayer is told even while a
// cross-fade brings its scene in.
TEST_F(OrientationTest, TheHooksGoToASceneLayerOnly) {
    class Counting : public SceneLayer {
    public:
        int willRotate = 0, rotated = 0;
        void onScreenWillRotate() override { ++willRotate; }
        void onScreenRotate(int, int) override { ++rotated; }
    };
    engine::Scene* plain = engine::Scene::create();
    plain->addChild(engine::Layer::create(), 0, "sceneLayer");
    env.runScene(plain);
    turnTo(1280, 720);
    EXPECT_EQ(SceneLayer::of(plain), nullptr);

    engine::Scene* scene = engine::Scene::create();
    auto* layer = engine::createAutoreleased<Counting>();
    ASSERT_NE(layer, nullptr);
    SceneLayer::addTo(scene, layer);
    EXPECT_EQ(SceneLayer::of(scene), layer);
    env.director()->replaceScene(engine::TransitionCrossFade::create(1.0f, scene));
    env.step(0.1f);
    turnTo(720, 1280);
    EXPECT_EQ(layer->willRotate, 1);
    EXPECT_EQ(layer->rotated, 1);
}

}  // namespace
}  // namespace scenetest
