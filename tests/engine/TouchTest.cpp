// Touch dispatch: scene-graph priority, claiming and swallowing, and menus.
#include <gtest/gtest.h>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// A layer with a listener that records what it gets.
struct Probe {
    std::string name;
    // Borrowed, not owned: probes of one test share this vector, so its order shows the order
    // across listeners.
    std::vector<std::string>* log;
    // Read when a touch begins, not when attaching, so a test may change it at any time before the
    // touch.
    bool claim = true;
    EventListenerTouchOneByOne* listener = nullptr;
    // The callbacks capture this probe's address, so it must neither move nor go away while
    // touches can still reach the listener. Probes kept in a vector must therefore all be in place
    // before the first one is attached.
    void attach(Node* node, bool swallow) {
        listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this](Touch*, Event*) {
            log->push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this](Touch*, Event*) { log->push_back(name + " moved"); };
        listener->onTouchEnded = [this](Touch*, Event*) { log->push_back(name + " ended"); };
        listener->onTouchCancelled = [this](Touch*, Event*) { log->push_back(name + " cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

// A running, empty scene with the button images registered. The member order matters: env is
// constructed before Scene::create() runs, and destroyed after the log.
struct TouchStage {
    EngineTestEnv env;
    Scene* scene = Scene::create();
    std::vector<std::string> log;
    TouchStage() {
        env.addImage("btn.png", 100, 60);
        env.addImage("btn-down.png", 100, 60, Color4B{10, 20, 30, 255});
        env.director()->runWithScene(scene);
    }
};

}  // namespace

TEST(Touch, FrontMostListenerIsAskedFirst) {
    TouchStage st;
    Layer* back = Layer::create();
    Layer* front = Layer::create();
    // The front layer is added first and attached last, so neither insertion nor registration
    // order can produce the expected result; only the z-order of 2 against 1 can.
    st.scene->addChild(front, 2);
    st.scene->addChild(back, 1);
    Probe pb{"back", &st.log}, pf{"front", &st.log};
    // Both refuse, so the search goes through every listener and the log shows the whole order.
    // Nobody claimed the touch, so its release is not logged.
    pb.claim = pf.claim = false;
    pb.attach(back, false);
    pf.attach(front, false);
    st.env.tap({10, 10});
    EXPECT_EQ(st.log, (std::vector<std::string>{"front began", "back began"}));
}

TEST(Touch, LaterSiblingAndChildrenAreInFront) {
    TouchStage st;
    Layer* a = Layer::create();
    Layer* b = Layer::create();
    Node* childOfA = Node::create();
    Node* behindA = Node::create();
    st.scene->addChild(a);
    st.scene->addChild(b);
    a->addChild(childOfA);
    // A negative z-order puts this child behind its own parent, so it is asked after a.
    a->addChild(behindA, -1);
    std::vector<Probe> probes{{"a", &st.log}, {"b", &st.log}, {"childOfA", &st.log}, {"behindA", &st.log}};
    Node* nodes[] = {a, b, childOfA, behindA};
    for (int i = 0; i < 4; ++i) {
        probes[size_t(i)].claim = false;
        probes[size_t(i)].attach(nodes[i], false);
    }
    st.env.tap({1, 1});
    // The order runs from front to back: b was added after a and precedes a's whole subtree,
    // within which the ordinary child precedes a itself.
    EXPECT_EQ(st.log, (std::vector<std::string>{"b began", "childOfA began", "a began", "behindA began"}));
}

// Two layers that both claim: a swallowing claim stops the search and the claimer gets
// the rest of the touch; a non-swallowing one lets the layer behind claim too.
TEST(Touch, ClaimsSwallowOrLetOthersClaimToo) {
    struct Case {
        bool swallow;
        std::vector<std::string> log;
    };
    // The swallow flag applies to both listeners. The swipe below has two steps, hence two moves
    // between began and ended; without swallowing, each event goes to the front layer and then to
    // the back one.
    const Case cases[] = {
        {true, {"front began", "front moved", "front moved", "front ended"}},
        {false, {"front began", "back began", "front moved", "back moved", "front moved", "back moved", "front ended",
                 "back ended"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new stage, so neither listeners nor log entries carry over.
        TouchStage st;
        Layer* back = Layer::create();
        Layer* front = Layer::create();
        st.scene->addChild(back);
        st.scene->addChild(front);
        Probe pb{"back", &st.log}, pf{"front", &st.log};
        pb.attach(back, c.swallow);
        pf.attach(front, c.swallow);
        st.env.swipe({0, 0}, {50, 0}, 2);
        EXPECT_EQ(st.log, c.log) << (c.swallow ? "swallowing" : "not swallowing");
    }
}

TEST(Touch, ARefusedTouchGetsNoEnd) {
    TouchStage st;
    Layer* l = Layer::create();
    st.scene->addChild(l);
    Probe p{"l", &st.log};
    p.claim = false;
    // Swallowing is switched on to show that it takes effect only with a claim: a refusal still
    // leaves this listener without the move and the release.
    p.attach(l, true);
    st.env.swipe({0, 0}, {9, 9}, 1);
    EXPECT_EQ(st.log, (std::vector<std::string>{"l began"}));
}

TEST(Touch, InvisibleAndDetachedNodesAreSkipped) {
    TouchStage st;
    Layer* parent = Layer::create();
    Layer* child = Layer::create();
    st.scene->addChild(parent);
    parent->addChild(child);
    Probe p{"child", &st.log};
    p.attach(child, true);
    // Only the parent is hidden. The child's own flag stays true, so the dispatcher has to look at
    // the ancestors as well.
    parent->setVisible(false);
    st.env.tap({0, 0});
    EXPECT_TRUE(st.log.empty());
    parent->setVisible(true);
    // Keeps the child alive while it has no parent. Without this reference the removal could free
    // it, and the listener registration would go with it.
    child->retain();
    child->removeFromParent();
    st.env.tap({0, 0});
    EXPECT_TRUE(st.log.empty());
    parent->addChild(child);
    // Released only after the parent has taken its own reference; the other way round the child
    // could be freed before it is added.
    child->release();
    // The listener was attached just once, so this tap also shows that its registration outlasts
    // being detached and added again.
    st.env.tap({0, 0});
    EXPECT_EQ(st.log, (std::vector<std::string>{"child began", "child ended"}));
}

TEST(Touch, NodesOfASceneThatIsNotRunningAreSkipped) {
    TouchStage st;
    Scene* other = Scene::create();
    // The Director never runs this scene, so the test holds the reference itself until the tap has
    // been checked.
    other->retain();
    Layer* l = Layer::create();
    other->addChild(l);
    Probe p{"l", &st.log};
    p.attach(l, true);
    st.env.tap({0, 0});
    EXPECT_TRUE(st.log.empty());
    other->release();
}

TEST(Touch, LocationsDeltaAndStart) {
    TouchStage st;
    Layer* l = Layer::create();
    st.scene->addChild(l);
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    listener->onTouchBegan = [&](Touch* t, Event*) {
        EXPECT_EQ(t->getID(), 3);
        seen.push_back(t->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        // Each callback appends a fixed number of entries: one for began, two for moved and two
        // for ended. The indices checked below depend on that order.
        seen.push_back(t->getDelta());
        seen.push_back(t->getPreviousLocation());
    };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        seen.push_back(t->getStartLocation());
    };
    st.env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, l);
    st.env.press({10, 20}, 3);
    st.env.move({15, 30}, 3);
    // The release is at a new place with no move before it. It must report (40, 40) itself,
    // without an extra moved event, while the start location stays at the press.
    st.env.release({40, 40}, 3);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], Vec2(10, 20));
    // The delta is the new location less the previous one: (15, 30) - (10, 20) = (5, 10).
    EXPECT_EQ(seen[1], Vec2(5, 10));
    EXPECT_EQ(seen[2], Vec2(10, 20));
    EXPECT_EQ(seen[3], Vec2(40, 40));
    EXPECT_EQ(seen[4], Vec2(10, 20));
}

TEST(Touch, InjectedTouchesWaitForTheNextFrame) {
    TouchStage st;
    Layer* l = Layer::create();
    st.scene->addChild(l);
    Probe p{"l", &st.log};
    p.attach(l, true);
    // These calls go to the dispatcher directly and only queue the touches. The next frame
    // delivers both in order, so a press and release between two frames are not lost.
    st.env.director()->getEventDispatcher()->dispatchTouchBegan(0, {0, 0});
    st.env.director()->getEventDispatcher()->dispatchTouchEnded(0, {0, 0});
    EXPECT_TRUE(st.log.empty());
    st.env.frame();
    EXPECT_EQ(st.log, (std::vector<std::string>{"l began", "l ended"}));
}

TEST(Touch, AListenerThatRemovesItsNodeDuringATouchIsSafe) {
    TouchStage st;
    Layer* l = Layer::create();
    st.scene->addChild(l);
    auto* listener = EventListenerTouchOneByOne::create();
    int ended = 0;
    listener->onTouchBegan = [&](Touch*, Event*) {
        l->removeFromParent();  // frees the layer and its listener registration
        // The touch is claimed although the node has just left the scene. The claim must not keep
        // the listener going, so the release finds nobody and ended stays 0.
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { ++ended; };
    st.env.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, l);
    st.env.tap({0, 0});
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(st.env.director()->getEventDispatcher()->getListenerCount(), 0u);
}

// ---------------------------------------------------------------- menus

namespace {
// Adds a menu with one counting item to the stage. The base is constructed first, so the images
// and the scene exist when the item is created. The item's callback captures this object, which
// therefore must stay where it is.
struct MenuStage : TouchStage {
    Menu* menu = nullptr;
    MenuItemImage* item = nullptr;
    int fired = 0;
    MenuStage() {
        item = MenuItemImage::create("btn.png", "btn-down.png", [this](Ref* sender) {
            // The item member is assigned only after create() returns, which is early enough
            // because the callback runs on a later touch.
            EXPECT_EQ(sender, item);
            ++fired;
        });
        item->setPosition(Vec2(200, 300));  // covers (150..250, 270..330)
        menu = Menu::create(item, nullptr);
        // A menu starts at the centre of the visible area; moving it to the origin makes item
        // positions equal to scene coordinates.
        menu->setPosition(Vec2(0, 0));
        scene->addChild(menu);
        env.frame();
    }
};
}  // namespace

TEST(Menus, ItemFiresWhenPressedAndReleasedOnIt) {
    MenuStage st;
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 1);
    // One unit inside the top right corner of the item, so the hit area reaches out to the edges
    // of the image.
    st.env.tap({249, 329});
    EXPECT_EQ(st.fired, 2);
    st.env.tap({260, 300});  // outside
    EXPECT_EQ(st.fired, 2);
}

TEST(Menus, ReleasedElsewhereDoesNotFire) {
    MenuStage st;
    st.env.swipe({200, 300}, {400, 300}, 2);
    EXPECT_EQ(st.fired, 0);
    // Pressed outside and released on it: no.
    st.env.swipe({400, 300}, {200, 300}, 2);
    EXPECT_EQ(st.fired, 0);
    // Off and back on before the release: yes.
    st.env.press({200, 300});
    // Leaving the item does not end the touch: the menu keeps following it, and coming back
    // selects the item again.
    st.env.move({400, 300});
    st.env.move({210, 300});
    st.env.release({210, 300});
    EXPECT_EQ(st.fired, 1);
}

TEST(Menus, SelectedImageShowsWhilePressed) {
    MenuStage st;
    EXPECT_TRUE(st.item->getNormalImage()->isVisible());
    EXPECT_FALSE(st.item->getSelectedImage()->isVisible());
    st.env.press({200, 300});
    EXPECT_TRUE(st.item->isSelected());
    EXPECT_FALSE(st.item->getNormalImage()->isVisible());
    EXPECT_TRUE(st.item->getSelectedImage()->isVisible());
    // What is drawn there is the selected image (tinted 10, 20, 30).
    auto c = st.env.renderer.colorAt({200, 300});
    ASSERT_TRUE(c.has_value());
    auto top = st.env.renderer.topQuadAt({200, 300});
    const Image* img = st.env.renderer.imageOf(top->texture);
    ASSERT_NE(img, nullptr);
    // A red value of 10 identifies btn-down.png, the only image registered with that colour.
    EXPECT_EQ(img->rgba[0], 10);
    st.env.move({400, 300});
    EXPECT_TRUE(st.item->getNormalImage()->isVisible());
    st.env.move({200, 300});
    EXPECT_TRUE(st.item->getSelectedImage()->isVisible());
    st.env.release({200, 300});
    EXPECT_FALSE(st.item->isSelected());
    EXPECT_TRUE(st.item->getNormalImage()->isVisible());
    EXPECT_FALSE(st.item->getSelectedImage()->isVisible());
}

// Each tap is made under one blocking condition, which is lifted before the next. The count is
// checked once after all of them, so a single wrong hit anywhere makes it differ from 0.
TEST(Menus, NeverWhenHiddenDisabledAtScaleZeroOrAnAncestorIsHidden) {
    MenuStage st;
    st.item->setVisible(false);
    st.env.tap({200, 300});
    st.item->setVisible(true);
    st.item->setEnabled(false);
    st.env.tap({200, 300});
    st.item->setEnabled(true);
    // At scale 0 the item shrinks to the point (200, 300). Neither that point nor its full-size
    // lower left corner at (150, 270) may count as a hit.
    st.item->setScale(0);
    st.env.tap({200, 300});
    st.env.tap({150, 270});  // the degenerate corner
    st.item->setScale(1);
    st.menu->setEnabled(false);
    st.env.tap({200, 300});
    st.menu->setEnabled(true);
    Layer* parent = Layer::create();
    st.scene->addChild(parent);
    // Holds the menu, and with it the item, while it changes parents; the new parent has its own
    // reference before this one is given up.
    st.menu->retain();
    st.menu->removeFromParent();
    parent->addChild(st.menu);
    st.menu->release();
    parent->setVisible(false);
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 0);
    parent->setVisible(true);
    // Shows that the moved menu still works at this spot, so the zero above came from the hidden
    // ancestor and not from the move.
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 1);
}

TEST(Menus, HitTestFollowsScaleRotationAndNesting) {
    MenuStage st;
    st.item->setScale(0.5f);  // now 175..225 x 285..315
    // Inside the full-size item, which reaches x = 250, but outside the halved one, which ends at
    // 225.
    st.env.tap({230, 300});
    EXPECT_EQ(st.fired, 0);
    st.env.tap({220, 310});
    EXPECT_EQ(st.fired, 1);
    st.item->setScale(1);
    st.item->setRotation(90);  // 60 wide, 100 high around (200, 300)
    // Rotated, the item covers 170..230 by 250..350. This point would hit only the unrotated
    // shape, and the next one, at y = 345, only the rotated shape.
    st.env.tap({245, 300});
    EXPECT_EQ(st.fired, 1);
    st.env.tap({200, 345});
    EXPECT_EQ(st.fired, 2);
    st.item->setRotation(0);
    // The item moves along with its menu, so its centre is now at 1000 + 200 = 1200 and the old
    // place must miss.
    st.menu->setPosition(Vec2(1000, 0));
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 2);
    st.env.tap({1200, 300});
    EXPECT_EQ(st.fired, 3);
}

TEST(Menus, ASwallowingMenuHidesTheTouchFromListenersBehindIt) {
    MenuStage st;
    Layer* back = Layer::create();
    st.scene->addChild(back, -1);
    Probe p{"back", &st.log};
    p.attach(back, true);
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 1);
    EXPECT_TRUE(st.log.empty());
    st.env.tap({600, 600});  // no item there: the touch passes through
    EXPECT_EQ(st.log, (std::vector<std::string>{"back began", "back ended"}));
}

TEST(Menus, NestedMenuInAnItemIsInFront) {
    MenuStage st;
    int inner = 0;
    auto* innerItem = MenuItemImage::create("btn.png", "btn.png", [&](Ref*) { ++inner; });
    // Positions inside the outer item count from its lower left corner at (150, 270), so (50, 30)
    // lands on (200, 300) in the scene.
    innerItem->setPosition(Vec2(50, 30));  // the centre of the outer item
    Menu* innerMenu = Menu::create(innerItem, nullptr);
    innerMenu->setPosition(Vec2(0, 0));
    st.item->addChild(innerMenu);
    st.env.tap({200, 300});
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(st.fired, 0);
    // With its only item hidden the inner menu has nothing to hit, so it does not claim and the
    // same tap reaches the outer item.
    innerItem->setVisible(false);
    st.env.tap({200, 300});
    EXPECT_EQ(st.fired, 1);
}

TEST(Menus, CallbackMayRemoveTheMenuOrReplaceTheScene) {
    MenuStage st;
    st.item->setCallback([&](Ref*) {
        // Takes the menu out of the scene while its own item is still running this callback, so
        // the rest of the touch handling has to cope with the menu being gone.
        st.menu->removeFromParent();
        Director::getInstance()->replaceScene(Scene::create());
    });
    st.env.tap({200, 300});
    st.env.frame();
    // The old scene may have been freed by now; its pointer is only compared, not followed.
    EXPECT_NE(st.env.runningScene(), st.scene);
}

TEST(Menus, DefaultPlacementAndImages) {
    TouchStage st;
    Menu* m = Menu::create();
    // Half of the visible size of 1280 x 1920.
    EXPECT_EQ(m->getPosition(), Vec2(640, 960));
    EXPECT_EQ(m->getContentSize(), Size(1280, 1920));
    auto* item = MenuItemImage::create("btn.png", "btn.png");
    EXPECT_EQ(item->getContentSize(), Size(100, 60));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Naming the same file twice still gives two separate sprites, which can be shown and hidden
    // independently.
    EXPECT_NE(item->getNormalImage(), item->getSelectedImage());
    EXPECT_EQ(item->getNormalImage()->getParent(), item);
    // Replacing an image keeps its drawing place below a label added later.
    Label* label = Label::createWithSystemFont("Back", "Arial", 32);
    item->addChild(label);
    // A plain addChild would put the new sprite after the label and draw over it; the label must
    // stay the last child.
    item->setNormalImage(Sprite::create("btn-down.png"));
    EXPECT_EQ(item->getChildren().back(), label);
    // The item's colour and opacity tint its images, not the label.
    item->setColor(Color3B(233, 233, 233));
    item->setOpacity(175);
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 175);
    EXPECT_EQ(item->getNormalImage()->getDisplayedColor(), Color3B(233, 233, 233));
    EXPECT_EQ(label->getDisplayedOpacity(), 255);
}

TEST(Menus, AlignItems) {
    TouchStage st;
    auto* a = MenuItemImage::create("btn.png", "btn.png");
    auto* b = MenuItemImage::create("btn.png", "btn.png");
    Menu* m = Menu::create(a, b, nullptr);
    m->alignItemsVerticallyWithPadding(10);
    // Two items of height 60 and a padding of 10 make 130, centred on the menu's origin. The first
    // goes on top, with its centre at 65 - 30 = 35, and the second is 70 lower.
    EXPECT_EQ(a->getPosition(), Vec2(0, 35));
    EXPECT_EQ(b->getPosition(), Vec2(0, -35));
    m->alignItemsHorizontallyWithPadding(0);
    // Two widths of 100 without padding run from -100 to 100, so the centres are at -50 and 50,
    // first item on the left. The y values of the vertical layout are set back to 0.
    EXPECT_EQ(a->getPosition(), Vec2(-50, 0));
    EXPECT_EQ(b->getPosition(), Vec2(50, 0));
}
