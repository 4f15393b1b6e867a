// Menu items' enlarged touch areas: the minimum size in points, and which of two
// neighbours with overlapping areas a tap goes to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// A 640 x 960 frame at two frame pixels per point: one point is four design units, so the
// 48-point minimum is 192 units; the items' images are 100 x 60 units.
struct TouchAreaStage {
    EngineTestEnv env{640, 960};
    Scene* scene = Scene::create();
    std::vector<std::string> fired;

    TouchAreaStage() {
        env.addImage("btn.png", 100, 60);
        env.addImage("big.png", 400, 400);
        GLView* view = env.director()->getOpenGLView();
        view->setPixelsPerPoint(2);
        view->setMinimumTouchSize(48);
        env.director()->runWithScene(scene);
    }
    MenuItemImage* item(const std::string& name, const Vec2& at, const std::string& image = "btn.png") {
        auto* i = MenuItemImage::create(image, image, [this, name](Ref*) { fired.push_back(name); });
        i->setPosition(at);
        return i;
    }
    Menu* menu(int z, std::vector<MenuItem*> items) {
        Menu* m = Menu::createWithItems(items);
        m->setPosition(Vec2(0, 0));
        scene->addChild(m, z);
        return m;
    }
    std::string tapAt(const Vec2& p) {
        fired.clear();
        env.frame();
        env.tap(p);
        return fired.empty() ? "none" : fired.front();
    }
};

}  // namespace

TEST(TouchArea, ASmallItemTakesTapsWithinTheMinimumSizeAboutItsCentre) {
    TouchAreaStage st;
    st.menu(0, {st.item("a", {500, 500})});
    EXPECT_FLOAT_EQ(minimumTouchSizeInDesign(), 192);
    struct Case {
        Vec2 offset;
        const char* expected;
    } cases[] = {
        {{0, 0}, "a"},   {{95, 0}, "a"},    {{-95, 0}, "a"},  {{0, 95}, "a"},     {{0, -95}, "a"},
        {{90, 90}, "a"}, {{97, 0}, "none"}, {{0, -97}, "none"}, {{-97, 97}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(st.tapAt(Vec2(500, 500) + c.offset), c.expected) << c.offset.x << ", " << c.offset.y;
    }
    // The minimum is in points: a frame of twice the pixels halves it in design units (96:
    // the 60 high item grows, the 100 wide does not), and no minimum leaves 100 x 60.
    st.env.setFrameSize(1280, 1920);
    EXPECT_FLOAT_EQ(minimumTouchSizeInDesign(), 96);
    EXPECT_EQ(st.tapAt({500, 500 + 47}), "a");
    EXPECT_EQ(st.tapAt({500, 500 - 49}), "none");
    EXPECT_EQ(st.tapAt({500 + 52, 500}), "none");
    st.env.director()->getOpenGLView()->setMinimumTouchSize(0);
    EXPECT_EQ(st.tapAt({500, 500 + 29}), "a");
    EXPECT_EQ(st.tapAt({500, 500 + 31}), "none");
}

TEST(TouchArea, WhereTwoAreasOverlapTheNearerCentreWinsInOneMenuOrAcrossMenus) {
    for (bool twoMenus : {false, true}) {
        SCOPED_TRACE(twoMenus ? "two menus, b in front" : "one menu");
        TouchAreaStage st;
        MenuItem* a = st.item("a", {500, 500});
        MenuItem* b = st.item("b", {650, 500});  // 150 apart: the 192-unit areas overlap
        if (twoMenus) {
            st.menu(0, {a});
            st.menu(1, {b});
        } else {
            st.menu(0, {a, b});
        }
        EXPECT_EQ(st.tapAt({570, 500}), "a");
        EXPECT_EQ(st.tapAt({580, 500}), "b");
        EXPECT_EQ(st.tapAt({420, 560}), "a");
        // A hidden or disabled neighbour takes nothing, so its area is the other's again.
        b->setVisible(false);
        EXPECT_EQ(st.tapAt({590, 500}), "a");
        b->setVisible(true);
        b->setEnabled(false);
        EXPECT_EQ(st.tapAt({590, 500}), "a");
    }
}

TEST(TouchArea, ADrawnItemKeepsItsOwnTapsFromANeighboursEnlargedArea) {
    TouchAreaStage st;
    st.menu(0, {st.item("big", {300, 500}, "big.png")});  // drawn over x 100..500
    st.menu(1, {st.item("small", {560, 500})});            // in front, its area reaches x 464
    EXPECT_EQ(st.tapAt({490, 500}), "big");
    EXPECT_EQ(st.tapAt({505, 500}), "small");
}

TEST(TouchArea, APressTrackedInTheEnlargedAreaFiresOnlyIfReleasedThere) {
    TouchAreaStage st;
    st.menu(0, {st.item("a", {500, 500})});
    st.env.press({580, 500});
    st.env.move({620, 500});  // out of the 192-unit area
    st.env.release({620, 500});
    EXPECT_TRUE(st.fired.empty());
    st.env.press({580, 500});
    st.env.move({590, 440});
    st.env.release({590, 440});
    EXPECT_EQ(st.fired, std::vector<std::string>{"a"});
}
