/*
 * Runs the same tests over two message boxes, each described by a small struct giving its class,
 * panel picture and button places. The fixture builds a scene with one owner layer in a test
 * environment; the tests open a box there, tap at computed points and step the clock, then read
 * the counters, the recorded sounds and the box's own fields. Pictures are registered before a box
 * is created, and a box is added to the owner and shown before time is stepped to open it. Closing
 * takes stepped time too, so a killed box stays in the layer until its animation ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "support/EngineTestEnv.h"
#include "ui/GenericMessageBox.h"
#include "ui/GenericMessageBoxSmall.h"

namespace {

using enginetest::EngineTestEnv;
using engine::Vec2;

// The button places are offsets from the panel's centre at (640, 960), so OK is at (1040, 560) and
// Cancel at (840, 560). A 240 wide picture at scale 0.5 reaches 60 units each way, so buttons 200
// units apart do not overlap and a tap can hit only one.
struct LargeBox {
    using Box = GenericMessageBox;
    static constexpr const char* panel = "pop-bg.png";
    static constexpr int panelWidth = 1000, panelHeight = 900;
    static Vec2 ok() { return {400, -400}; }
    static Vec2 cancel() { return {200, -400}; }
};

// OK lands at (740, 760) and Cancel at (540, 760). The member names must match those of LargeBox,
// since the fixture and the tests reach them through a template parameter.
struct SmallBox {
    using Box = GenericMessageBoxSmall;
    static constexpr const char* panel = "pop-bg-small.png";
    static constexpr int panelWidth = 800, panelHeight = 500;
    static Vec2 ok() { return {100, -200}; }
    static Vec2 cancel() { return {-100, -200}; }
};

// Kind is one of the two structs above. The tests write this-> before inherited members because
// the base class depends on the type parameter, and the compiler would not find the plain names.
template <typename Kind>
class MessageBoxTest : public ::testing::Test {
protected:
    using Box = typename Kind::Box;

    void SetUp() override {
        // The setting lives outside the fixture, so it is set again for each test; the tests that
        // count effects need the sound on.
        DataManager::getInstance()->soundOn = 1;
        env.addImage(Kind::panel, Kind::panelWidth, Kind::panelHeight);
        env.addImage("btn-ok.png", 240, 240);
        env.addImage("btn-cancel.png", 240, 240);
        engine::Scene* scene = engine::Scene::create();
        owner = engine::Layer::create();
        scene->addChild(owner, 0, "sceneLayer");
        env.runScene(scene);
    }

    // A shown box with both buttons, counting its callbacks; fully open.
    Box* open(bool showYes = true, bool showNo = true) {
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function that returns a pointer.
        Box* box = Box::create();
        EXPECT_NE(box, nullptr);
        box->fullInit(
            "Skip this puzzle and\ngenerate a new one?",
            [this] {
                ++yes;
                // Notes how many sounds had been played when the callback ran, which is how the
                // order of callback and sound is checked.
                effectsAtCallback = env.audio.effects.size();
            },
            [this] { ++no; }, showYes, showNo);
        owner->addChild(box, 99999);
        box->show();
        // Long enough for the pop-in to finish, so the buttons stand at full scale where okPoint()
        // and cancelPoint() expect them.
        env.step(0.4f);
        return box;
    }
    Vec2 centre() const { return {640, 960}; }
    Vec2 okPoint() const { return centre() + Kind::ok(); }
    Vec2 cancelPoint() const { return centre() + Kind::cancel(); }

    EngineTestEnv env;
    engine::Layer* owner = nullptr;
    int yes = 0, no = 0;
    // Starts at a value that no test expects: if the callback never ran, the check for 0 fails
    // instead of passing by accident.
    size_t effectsAtCallback = 99;
};

using Kinds = ::testing::Types<LargeBox, SmallBox>;
TYPED_TEST_SUITE(MessageBoxTest, Kinds);

// Looks at a box straight from create(), before fullInit() or show(), so the label still holds its
// initial text. The children's positions are relative to the box, which itself sits at the centre
// of the screen.
TYPED_TEST(MessageBoxTest, LayoutAroundThePanelCentre) {
    auto* box = TypeParam::Box::create();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), Vec2(640, 960));
    EXPECT_FALSE(box->killed);

    ASSERT_NE(box->bg, nullptr);
    EXPECT_EQ(box->bg->getParent(), box);
    EXPECT_EQ(box->bg->getPosition(), Vec2(0, 0));
    EXPECT_EQ(box->bg->getLocalZOrder(), 0);
    EXPECT_EQ(box->bg->getContentSize(), engine::Size(TypeParam::panelWidth, TypeParam::panelHeight));

    engine::Label* label = box->lblMessage;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), box);
    EXPECT_EQ(label->getPosition(), Vec2(0, 100));
    EXPECT_EQ(label->getLocalZOrder(), 2);
    EXPECT_EQ(label->getString(), "message here");
    EXPECT_TRUE(label->isSystemFont());
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_FLOAT_EQ(label->getFontSize(), 56);
    EXPECT_EQ(label->getAlignment(), engine::TextAlign::Center);
    // 850 units for the large panel and 680 for the small one.
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 0.85f * TypeParam::panelWidth);
    EXPECT_EQ(label->getTextColor(), (engine::Color4B{211, 211, 211, 255}));

    ASSERT_NE(box->menu, nullptr);
    EXPECT_EQ(box->menu->getParent(), box);
    EXPECT_EQ(box->menu->getPosition(), Vec2(0, 0));
    EXPECT_EQ(box->menu->getLocalZOrder(), 2);
    const struct {
        engine::MenuItemImage* item;
        Vec2 position;
    } buttons[] = {{box->btnYes, TypeParam::ok()}, {box->btnNo, TypeParam::cancel()}};
    for (const auto& b : buttons) {
        ASSERT_NE(b.item, nullptr);
        EXPECT_EQ(b.item->getParent(), box->menu);
        EXPECT_EQ(b.item->getPosition(), b.position);
        EXPECT_FLOAT_EQ(b.item->getScale(), 0.5f);
        ASSERT_NE(b.item->getSelectedImage(), nullptr);
        EXPECT_EQ(b.item->getSelectedImage()->getOpacity(), 175);
        EXPECT_EQ(b.item->getNormalImage()->getOpacity(), 255);
    }
    // OK first, then Cancel.
    ASSERT_EQ(box->menu->getChildrenCount(), 2u);
    EXPECT_EQ(box->menu->getChildren()[0], box->btnYes);
}

TYPED_TEST(MessageBoxTest, CentredOnTheVisibleAreaInLandscape) {
    // The height stays at 1920 units and the width follows the frame: 1920 * 1920 / 1280 = 2880,
    // which puts the centre at x = 1440 instead of 640.
    this->env.setFrameSize(1920, 1280);  // visible 2880 x 1920
    auto* box = TypeParam::Box::create();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), Vec2(1440, 960));
}

TYPED_TEST(MessageBoxTest, ShowPopsInWithAnOvershootAndKillShrinksAndRemoves) {
    auto* box = TypeParam::Box::create();
    this->owner->addChild(box, 99999);
    box->show();
    EXPECT_FLOAT_EQ(box->getScale(), 0.0f);
    float largest = 0;
    // Goes frame by frame to catch the peak above 1; looking only at the end would show the final
    // scale and miss the overshoot.
    for (int i = 0; i < 21; ++i) {
        this->env.frame();
        largest = std::max(largest, box->getScale());
    }
    EXPECT_GT(largest, 1.0f);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);

    // Holds a reference of its own, because the box is still read after the layer has let go of
    // it.
    engine::RefPtr<engine::Node> keep(box);
    box->kill();
    EXPECT_TRUE(box->killed);
    // At 0.3 s the box is shrinking but still attached; 0.1 s more takes it past the end of the
    // animation, where it leaves its parent.
    this->env.step(0.3f);
    EXPECT_EQ(box->getParent(), this->owner);
    EXPECT_LT(box->getScale(), 0.6f);
    this->env.step(0.1f);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FLOAT_EQ(box->getScale(), 0.0f);
}

TYPED_TEST(MessageBoxTest, OKRunsItsCallbackThenTheButtonSoundThenCloses) {
    auto* box = this->open();
    this->env.tap(this->okPoint());
    EXPECT_EQ(this->yes, 1);
    EXPECT_EQ(this->no, 0);
    EXPECT_EQ(this->effectsAtCallback, 0u);  // the sound comes after the callback
    ASSERT_EQ(this->env.audio.effects.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so this asks whether the
    // file name starts with that prefix.
    EXPECT_EQ(this->env.audio.effects[0].file.rfind("sfx-th", 0), 0u);
    EXPECT_TRUE(box->killed);
    this->env.step(0.4f);
    EXPECT_EQ(this->owner->getChildrenCount(), 0u);
}

TYPED_TEST(MessageBoxTest, ASecondPressWhileClosingRunsNothing) {
    struct Case {
        const char* name;
        bool secondIsOK;
    };
    for (const Case c : {Case{"OK twice", true}, Case{"OK then Cancel", false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the counters and recorded sounds start afresh; the
        // first box has already left the layer by the end of its round.
        this->yes = this->no = 0;
        this->env.audio.effects.clear();
        this->open();
        this->env.tap(this->okPoint());
        // Closing lasts longer than 0.3 s, so the second tap arrives while the box is still in the
        // layer.
        this->env.step(0.1f);
        this->env.tap(c.secondIsOK ? this->okPoint() : this->cancelPoint());
        this->env.step(0.4f);
        EXPECT_EQ(this->yes, 1);
        EXPECT_EQ(this->no, 0);
        EXPECT_EQ(this->env.audio.effects.size(), 1u);
        EXPECT_EQ(this->owner->getChildrenCount(), 0u);
    }
}

TYPED_TEST(MessageBoxTest, CancelRunsTheNoCallback) {
    this->open();
    this->env.tap(this->cancelPoint());
    EXPECT_EQ(this->no, 1);
    EXPECT_EQ(this->yes, 0);
    EXPECT_EQ(this->env.audio.effects.size(), 1u);
}

// The sound belongs to running a callback: with nullptr for both, the button still closes the box,
// but no effect is recorded.
TYPED_TEST(MessageBoxTest, AnEmptyCallbackClosesSilently) {
    auto* box = TypeParam::Box::create();
    box->fullInit("Ready?", nullptr, nullptr, true, true);
    this->owner->addChild(box, 99999);
    box->show();
    this->env.step(0.4f);
    this->env.tap(this->cancelPoint());
    EXPECT_TRUE(box->killed);
    this->env.step(0.4f);
    EXPECT_TRUE(this->env.audio.effects.empty());
    EXPECT_EQ(this->owner->getChildrenCount(), 0u);
}

TYPED_TEST(MessageBoxTest, AHiddenCancelCannotBeHit) {
    auto* box = this->open(true, false);
    EXPECT_TRUE(box->btnYes->isVisible());
    EXPECT_FALSE(box->btnNo->isVisible());
    this->env.tap(this->cancelPoint());
    // Waits as long as a close would take, so a box wrongly killed by the tap would be gone by the
    // checks below.
    this->env.step(0.4f);
    EXPECT_EQ(this->no, 0);
    EXPECT_FALSE(box->killed);
    EXPECT_EQ(box->getParent(), this->owner);
    // OK still works, at its usual place.
    this->env.tap(this->okPoint());
    EXPECT_EQ(this->yes, 1);
}

TYPED_TEST(MessageBoxTest, ACallbackThatRemovesTheOwnerIsSafe) {
    auto* box = TypeParam::Box::create();
    // A local copy of the pointer, so the callback captures the layer itself and not the fixture.
    engine::Layer* owner = this->owner;
    box->fullInit("Back?", [owner] { owner->removeFromParent(); }, nullptr, true, true);
    owner->addChild(box, 99999);
    box->show();
    this->env.step(0.4f);
    // The callback detaches the layer, and the box with it, in the middle of the button's own
    // handling; the sound that follows the callback must still play, once.
    this->env.tap(this->okPoint());
    this->env.step(0.5f);
    EXPECT_EQ(this->env.runningScene()->getChildrenCount(), 0u);
    EXPECT_EQ(this->env.audio.effects.size(), 1u);
}

TYPED_TEST(MessageBoxTest, SetMessageWrapsAtTheShareOfThePanelAlsoWithoutSpaces) {
    auto* box = TypeParam::Box::create();
    const std::string chinese =
        "将所有颜色棋子滑向同色的点将所有颜色棋子滑向同色的点将所有颜色棋子滑向同色的点将所有颜色棋子滑向同色的点";
    box->setMessage(chinese);
    engine::Label* label = box->lblMessage;
    const float wrap = 0.85f * TypeParam::panelWidth;
    EXPECT_EQ(label->getString(), chinese);
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), wrap);
    EXPECT_TRUE(label->isLineBreakWithoutSpace());
    EXPECT_FLOAT_EQ(label->getDimensions().width, wrap);

    // Every line fits inside the share of the panel, and there are several of them.
    label->getContentSize();
    // The size was asked for above only to have the text laid out, so that the rasteriser's
    // request is on record here.
    ASSERT_FALSE(this->env.text.requests.empty());
    const engine::TextRequest& request = this->env.text.requests.back();
    EXPECT_EQ(request.text, chinese);
    EXPECT_GT(request.wrapWidthPixels, 0);
    const engine::Size raster = label->getRasterPixelSize();
    // The raster and the request are both in pixels, while wrap is in design units; the content
    // size below is compared in units, with one unit of tolerance.
    EXPECT_LE(raster.width, request.wrapWidthPixels);
    EXPECT_GE(raster.height, 2 * enginetest::FakeTextRasterizer::lineHeight(request.pixelSize));
    EXPECT_LE(label->getContentSize().width, wrap + 1);
}

}  // namespace
