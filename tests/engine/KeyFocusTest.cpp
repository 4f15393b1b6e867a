// Keys: the key listeners, and the focus that keys nobody took move between buttons,
// press and draw as a ring.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/BackRequest.h"
#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// A scene with one menu at the origin; buttons of 100 x 60 units that log their presses.
struct KeyStage {
    EngineTestEnv env;
    Scene* scene = Scene::create();
    Menu* menu = Menu::create();
    std::vector<std::string> pressed;
    KeyStage() {
        // The widths matter: the ring test tells ring quads from button quads by the 1 unit wide
        // image.
        env.addImage("btn.png", 100, 60);
        env.addImage("white.png", 1, 1);
        // With the menu at the origin, the positions given to its buttons are also their places on
        // the screen.
        menu->setPosition(Vec2(0, 0));
        scene->addChild(menu);
        env.director()->getKeyFocus()->setRingImage("white.png");
        env.runScene(scene);
    }
    MenuItemImage* button(const std::string& name, Vec2 at, Node* parent = nullptr) {
        // Name and callback share one string, so the focus and the press log can be compared by
        // the same names.
        auto* item = MenuItemImage::create("btn.png", "btn.png", [this, name](Ref*) { pressed.push_back(name); });
        item->setName(name);
        item->setPosition(at);
        (parent ? parent : menu)->addChild(item);
        return item;
    }
    void key(Key k) {
        env.director()->getEventDispatcher()->injectKey(k);
        // Runs a frame after the injection, so callers can check the result of the key straight
        // away.
        env.frame();
    }
    std::string focused() const {
        MenuItem* item = env.director()->getKeyFocus()->focused();
        // An empty string stands for no focus, which keeps a missing item from being dereferenced.
        return item ? item->getName() : "";
    }
    // Tab through the screen: the names in the order the focus visits them.
    std::vector<std::string> tour(Key k, int steps) {
        // The starting focus is recorded before the first key, so the result has steps + 1 names.
        std::vector<std::string> names{focused()};
        for (int i = 0; i < steps; ++i) {
            key(k);
            names.push_back(focused());
        }
        return names;
    }
};

}  // namespace

TEST(KeyFocus, MovesInReadingOrderWhateverTheOrderTheButtonsWereMadeIn) {
    KeyStage st;
    // Two rows (the second a little uneven) and a button alone at the bottom.
    st.button("bottom", {300, 200});
    st.button("row2-right", {500, 800});
    st.button("row1-right", {600, 1500});
    // The second row's heights are 790, 800 and 812. Sorting by height alone would put the middle
    // button first, so near heights have to count as one row and be ordered by x.
    st.button("row2-left", {100, 790});
    st.button("row1-left", {200, 1500});
    st.button("row2-middle", {300, 812});
    const std::vector<std::string> reading{"row1-left", "row1-right", "row2-left", "row2-middle", "row2-right",
                                           "bottom", "row1-left"};
    EXPECT_EQ(st.tour(Key::Next, 6), reading) << "first in reading order without a main button; round at the end";
    // Six steps over six buttons end where they began, so each tour starts at "row1-left" again
    // and the tours can follow one another on one stage.
    for (Key forward : {Key::Down, Key::Right}) EXPECT_EQ(st.tour(forward, 6), reading);
    // The list begins and ends with the same name, so its reverse is a valid tour from the same
    // starting button.
    std::vector<std::string> backwards(reading.rbegin(), reading.rend());
    for (Key back : {Key::Previous, Key::Up, Key::Left}) EXPECT_EQ(st.tour(back, 6), backwards);
}

TEST(KeyFocus, StartsOnTheMainButtonAndSkipsWhatCannotBePressed) {
    KeyStage st;
    st.button("a", {200, 1500});
    st.button("main", {200, 1000})->setMainButton(true);
    st.button("disabled", {200, 800})->setEnabled(false);
    st.button("hidden", {200, 600})->setVisible(false);
    // Still visible and enabled, but at scale 0 it covers no area, so the focus must pass it by.
    st.button("shrunk", {200, 500})->setScale(0);
    st.button("c", {200, 400});
    Menu* off = Menu::create();
    off->setPosition(Vec2(0, 0));
    // The button added here is itself enabled. It is the menu's state that keeps it out of the
    // tour.
    off->setEnabled(false);
    st.scene->addChild(off);
    st.button("in-disabled-menu", {200, 300}, off);
    EXPECT_EQ(st.focused(), "main");
    // From "main" at 1000 the next usable button down is "c" at 400. After it the tour wraps to
    // "a" at the top, then returns to "main".
    EXPECT_EQ(st.tour(Key::Next, 3), (std::vector<std::string>{"main", "c", "a", "main"}));

    st.key(Key::Confirm);
    EXPECT_EQ(st.pressed, (std::vector<std::string>{"main"}));
}

TEST(KeyFocus, AShownScopeKeepsTheFocusAmongItsButtons) {
    KeyStage st;
    st.button("screen", {200, 1500})->setMainButton(true);
    Layer* box = Layer::create();
    // While the box is shown, the focus is chosen among its own buttons, and the main button of
    // the screen behind does not count.
    box->setKeyFocusScope(true);
    st.scene->addChild(box, 5);
    Menu* boxMenu = Menu::create();
    boxMenu->setPosition(Vec2(0, 0));
    box->addChild(boxMenu);
    st.button("cancel", {200, 900}, boxMenu);
    st.button("ok", {500, 900}, boxMenu)->setMainButton(true);
    EXPECT_EQ(st.tour(Key::Next, 2), (std::vector<std::string>{"ok", "cancel", "ok"}));
    st.key(Key::Confirm);
    // Hiding is enough to end the scope, even though the box is still in the scene until the
    // removal below.
    box->setVisible(false);
    EXPECT_EQ(st.focused(), "screen") << "the screen's own buttons once the box is hidden";
    box->removeFromParent();
    st.key(Key::Confirm);
    EXPECT_EQ(st.pressed, (std::vector<std::string>{"ok", "screen"}));
}

TEST(KeyFocus, ListenersComeFirstAndBackIsThePlatformBack) {
    KeyStage st;
    st.button("play", {200, 1500});
    st.button("back", {200, 200})->setBackButton(true);
    std::vector<std::string> heard;
    auto* listener = EventListenerKey::create();
    listener->onKeyPressed = [&](Key k, Event*) {
        heard.push_back(k == Key::Confirm ? "confirm" : "other");
        // A true answer stops the key here. With false, Back goes on to the screen's Back button.
        return k == Key::Confirm;  // takes Confirm, leaves the rest
    };
    // Tied to the menu, so the listener takes its place in the scene's order.
    st.env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, st.menu);
    st.key(Key::Confirm);
    EXPECT_TRUE(st.pressed.empty()) << "the listener took it";
    // The focus is on "play", yet Back presses the Back button: it looks for that button and not
    // for the focused one.
    st.key(Key::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"confirm", "other"}));
    EXPECT_EQ(st.pressed, (std::vector<std::string>{"back"}));

    listener->setEnabled(false);
    st.key(Key::Confirm);
    // Confirm lands on "play", which shows that the Back press before it left the focus where it
    // was.
    EXPECT_EQ(st.pressed, (std::vector<std::string>{"back", "play"}));
}

TEST(KeyFocus, KeysAndTouchesArriveInTheOrderTheyCame) {
    KeyStage st;
    st.button("top", {200, 1500});
    st.button("low", {200, 500});
    auto* events = st.env.director()->getEventDispatcher();
    // Next moves the focus from "top" to "low", the tap presses "top" without moving it back, and
    // Confirm presses "low". Handling all keys before the touches would give "low" first.
    events->injectKey(Key::Next);
    events->injectTouch(TouchPhase::Began, 1, {200, 1500});
    events->injectTouch(TouchPhase::Ended, 1, {200, 1500});
    events->injectKey(Key::Confirm);
    // A single frame takes all four events, so their order comes from the queue and not from
    // separate frames.
    st.env.frame();
    EXPECT_EQ(st.pressed, (std::vector<std::string>{"top", "low"}));
}

TEST(KeyFocus, TheRingIsDrawnOnlyOnceAKeyIsPressedAndFollowsTheFocus) {
    KeyStage st;
    st.button("a", {200, 1500});
    st.button("b", {600, 1000});
    st.env.frame();
    auto ringQuads = [&] {
        std::vector<enginetest::RecordingRenderer::DrawnQuad> ring;
        // Reads the last recorded frame, so a frame must have run since the change being checked.
        // Quads whose texture has no known image are left out.
        for (const auto& q : st.env.renderer.lastFrame().quads) {
            const engine::Image* image = st.env.renderer.imageOf(q.texture);
            if (image && image->width == 1) ring.push_back(q);
        }
        return ring;
    };
    st.env.tap({200, 1500});
    EXPECT_TRUE(ringQuads().empty()) << "touch alone shows no ring";
    EXPECT_TRUE(st.env.director()->getKeyFocus()->ringRect().size.width <= 0);

    // The focus already rests on "a" unseen, so this first Next moves it to "b" and shows the
    // ring.
    st.key(Key::Next);
    auto ring = ringQuads();
    // Asserted because the extremes below start at plus and minus 1e9 and would form a senseless
    // rectangle if there were no quads.
    ASSERT_EQ(ring.size(), 8u);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& q : ring) {
        const Rect r = q.bounds();
        left = std::min(left, r.getMinX());
        right = std::max(right, r.getMaxX());
        bottom = std::min(bottom, r.getMinY());
        top = std::max(top, r.getMaxY());
    }
    const Rect around(left, bottom, right - left, top - bottom);
    const Rect b = KeyFocus::worldBox(st.env.director()->getKeyFocus()->focused());
    EXPECT_EQ(st.focused(), "b");
    // Each edge of the ring must lie strictly outside the button, so that the ring frames it and
    // does not cover its rim.
    EXPECT_LT(around.getMinX(), b.getMinX());
    EXPECT_GT(around.getMaxX(), b.getMaxX());
    EXPECT_LT(around.getMinY(), b.getMinY());
    EXPECT_GT(around.getMaxY(), b.getMaxY());
    EXPECT_TRUE(around.containsPoint({600, 1000}));
    // The tapped button "a" lies outside: the ring belongs to the focus and not to the last touch.
    EXPECT_FALSE(around.containsPoint({200, 1500}));

    st.env.director()->getKeyFocus()->setRingHidden(true);
    st.env.frame();
    EXPECT_TRUE(ringQuads().empty());
}

TEST(KeyFocus, KeysDuringAScreenChangeAreDroppedAndANewScreenStartsAfresh) {
    KeyStage st;
    st.button("old", {200, 1500});
    // Turns the ring on before the change, which the last check relies on.
    st.key(Key::Next);
    Scene* next = Scene::create();
    Menu* menu = Menu::create();
    menu->setPosition(Vec2(0, 0));
    next->addChild(menu);
    bool pressed = false;
    auto* first = MenuItemImage::create("btn.png", "btn.png", [&](Ref*) { pressed = true; });
    first->setPosition({400, 400});
    first->setName("new");
    menu->addChild(first);
    st.env.director()->replaceScene(TransitionCrossFade::create(0.15f, next));
    // Gets the cross-fade under way, so that the Confirm after it falls within the 0.15 s.
    st.env.frame();
    st.key(Key::Confirm);  // in the cross-fade
    // Twice the fade's length, so the new scene is fully in charge when the checks run. A Confirm
    // that had been kept instead of dropped would have pressed "new" by now.
    st.env.step(0.3f);
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(st.pressed.empty());
    // The focus finds the new scene's button without a further key and holds on to nothing from
    // the old scene.
    EXPECT_EQ(st.focused(), "new");
    EXPECT_TRUE(st.env.director()->getKeyFocus()->keysUsed()) << "the ring stays on for the next screen";
}
