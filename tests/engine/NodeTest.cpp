// The node tree: children order, geometry, hooks, timers, reference counting.
#include <gtest/gtest.h>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class HookNode : public Node {
public:
    static HookNode* make(const std::string& name, std::vector<std::string>* log) {
        auto* n = new HookNode();
        n->name_ = name;
        n->log_ = log;
        n->autorelease();
        return n;
    }
    // Each hook logs, then calls the base, which recurses into the children.
    void onEnter() override {
        log_->push_back(name_ + " enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(name_ + " finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + " cleanup");
        Node::cleanup();
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};
}  // namespace

TEST(Node, ChildrenSortedByZThenArrival) {
    EngineTestEnv env;
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    p->addChild(a, 1);
    p->addChild(b, 0);
    p->addChild(c, 1);
    p->addChild(d, -1);
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{d, b, a, c}));
    a->setLocalZOrder(1);  // re-set: becomes the last of z 1
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{d, b, c, a}));
    b->setLocalZOrder(5);
    EXPECT_EQ(p->getChildren(), (std::vector<Node*>{d, c, a, b}));
    EXPECT_EQ(b->getLocalZOrder(), 5);
}

TEST(Node, NamesTagsAndParents) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    Layer* l = Layer::create();
    s->addChild(l, 0, "sceneLayer");
    Node* t = Node::create();
    l->addChild(t, 3, 42);
    EXPECT_EQ(s->getChildByName("sceneLayer"), l);
    EXPECT_EQ(l->getChildByTag(42), t);
    EXPECT_EQ(t->getParent(), l);
    EXPECT_EQ(t->getScene(), s);
    EXPECT_EQ(t->getLocalZOrder(), 3);
    l->removeChildByTag(42);
    EXPECT_EQ(l->getChildByTag(42), nullptr);
    // A node with a parent cannot be added twice.
    Node* u = Node::create();
    l->addChild(u);
    s->addChild(u);
    EXPECT_EQ(u->getParent(), l);
    EXPECT_TRUE(env.app.logged("already has a parent"));
}

TEST(Node, DefaultsAndAnchors) {
    EngineTestEnv env;
    env.addImage("p.png", 150, 150);
    Node* n = Node::create();
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), Color3B::WHITE);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(Sprite::create("p.png")->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(Label::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(MenuItem::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(Layer::create()->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(Scene::create()->isIgnoreAnchorPointForPosition());
}

TEST(Node, BoundingBoxAndConversions) {
    EngineTestEnv env;
    env.addImage("p.png", 150, 100);
    Layer* board = Layer::create();
    board->setPosition(Vec2(640, 960));
    Sprite* s = Sprite::create("p.png");
    s->setPosition(Vec2(-405, 405));
    board->addChild(s);
    Rect bb = s->getBoundingBox();
    EXPECT_EQ(bb, Rect(-480, 355, 150, 100));
    EXPECT_TRUE(bb.containsPoint(Vec2(-405, 405)));
    s->setScale(0.5f);
    EXPECT_EQ(s->getBoundingBox(), Rect(-442.5f, 380, 75, 50));
    expectNear(board->convertToNodeSpace(Vec2(640, 960)), Vec2(0, 0));
    expectNear(board->convertToWorldSpace(Vec2(-405, 405)), Vec2(235, 1365));
    expectNear(s->convertToWorldSpace(Vec2(75, 50)), Vec2(235, 1365));  // the sprite's centre
    expectNear(s->convertToNodeSpace(Vec2(235, 1365)), Vec2(75, 50));
    expectNear(s->convertToNodeSpaceAR(Vec2(235, 1365)), Vec2(0, 0));
}

TEST(Node, RotationIsClockwise) {
    EngineTestEnv env;
    Node* n = Node::create();
    n->setContentSize(Size(100, 0));
    n->setRotation(90);
    // (100, 0) in the node turns to (0, -100): clockwise on a y-up screen.
    expectNear(n->convertToWorldSpace(Vec2(100, 0)), Vec2(0, -100));
    Rect bb = n->getBoundingBox();
    EXPECT_NEAR(bb.getMinY(), -100, 1e-3);
    EXPECT_NEAR(bb.getMaxX(), 0, 1e-3);
}

TEST(Node, AnchorIgnoredLayersPlaceTheirCorner) {
    EngineTestEnv env;
    Layer* l = Layer::create();
    l->setPosition(Vec2(10, 20));
    expectNear(l->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    EXPECT_EQ(l->getBoundingBox(), Rect(10, 20, 1280, 1920));
    // Scale turns about the anchor (the centre) while the position stays the corner.
    l->setScale(0.5f);
    expectNear(l->convertToWorldSpace(Vec2(0, 0)), Vec2(10 + 320, 20 + 480));
}

TEST(Node, ScaleZeroHasNoInverse) {
    EngineTestEnv env;
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setScale(0);
    Vec2 p = n->convertToNodeSpace(Vec2(0, 0));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(p));
}

TEST(Node, EnterExitHooksFollowTheRunningTree) {
    std::vector<std::string> log;  // outlives env, whose reset still calls the hooks
    EngineTestEnv env;
    Scene* s = Scene::create();
    auto* a = HookNode::make("a", &log);
    auto* b = HookNode::make("b", &log);
    a->addChild(b);
    s->addChild(a);
    EXPECT_TRUE(log.empty());
    env.runScene(s);
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "b enter", "a finish", "b finish"}));
    EXPECT_TRUE(b->isRunning());
    log.clear();
    auto* c = HookNode::make("c", &log);
    b->addChild(c);  // joins a running tree whose transition has finished
    EXPECT_EQ(log, (std::vector<std::string>{"c enter", "c finish"}));
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"a exit", "b exit", "c exit", "a cleanup", "b cleanup", "c cleanup"}));
    EXPECT_FALSE(c->isRunning());
}

TEST(Node, RemoveWithoutCleanupKeepsActionsAndTimers) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    env.runScene(s);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(100, 0)));
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->retain();
    n->removeFromParentAndCleanup(false);
    env.frame(0.5f);
    EXPECT_EQ(n->getPositionX(), 0);  // paused while out of the tree
    EXPECT_EQ(ticks, 0);
    s->addChild(n);
    env.frame(0.5f);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_EQ(ticks, 1);
    n->removeFromParent();  // with cleanup
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    n->release();
}

TEST(Node, TimersScheduleOnceAndUpdate) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    env.runScene(s);
    struct Ticker : Node {
        int updates = 0;
        float total = 0;
        void update(float dt) override {
            ++updates;
            total += dt;
        }
    };
    auto* t = new Ticker();
    t->autorelease();
    s->addChild(t);
    t->scheduleUpdate();
    std::vector<float> every, once;
    t->schedule([&](float dt) { every.push_back(dt); }, 0.25f, "every");
    t->scheduleOnce([&](float dt) { once.push_back(dt); }, 0.3f, "once");
    env.step(1.0f, 0.1f);
    EXPECT_EQ(t->updates, 10);
    EXPECT_NEAR(t->total, 1.0f, 1e-5);
    EXPECT_EQ(every.size(), 4u);  // at 0.25, 0.5, 0.75, 1.0
    EXPECT_EQ(once.size(), 1u);
    EXPECT_FALSE(t->isScheduled("once"));
    EXPECT_TRUE(t->isScheduled("every"));
    t->unschedule("every");
    t->unscheduleUpdate();
    env.step(1.0f, 0.1f);
    EXPECT_EQ(every.size(), 4u);
    EXPECT_EQ(t->updates, 10);
}

TEST(Node, ALongFrameCatchesUpOnTimers) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    env.runScene(s);
    int n = 0;
    s->schedule([&](float) { ++n; }, 0.1f, "t");
    env.frame(0.55f);
    EXPECT_EQ(n, 5);
}

TEST(Node, TimerCallbacksMayUnscheduleAndScheduleAnything) {
    EngineTestEnv env;
    Scene* s = Scene::create();
    env.runScene(s);
    Node* a = Node::create();
    Node* b = Node::create();
    s->addChild(a);
    s->addChild(b);
    int bTicks = 0, cTicks = 0;
    a->scheduleOnce(
        [&](float) {
            b->unschedule("b");
            b->removeFromParent();  // frees b at the end of the frame
            s->schedule([&](float) { ++cTicks; }, "c");
        },
        0.0f, "a");
    b->schedule([&](float) { ++bTicks; }, "b");
    env.frame();
    EXPECT_EQ(bTicks, 0);
    EXPECT_EQ(cTicks, 0);  // added during the update: starts next frame
    env.frame();
    EXPECT_EQ(cTicks, 1);
}

TEST(Node, OpacityAndColourDoNotCascade) {
    EngineTestEnv env;
    Node* p = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    p->setOpacity(100);
    p->setColor(Color3B(10, 10, 10));
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
    p->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 100);
}

TEST(Ref, UnretainedObjectsAreFreedAtTheEndOfTheFrame) {
    EngineTestEnv env;
    env.runScene(Scene::create());
    long before = Ref::liveObjectCount();
    Node* kept = Node::create();
    kept->retain();
    Node::create();
    MoveBy::create(1, Vec2(1, 1));
    EXPECT_EQ(Ref::liveObjectCount(), before + 3);
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    env.frame();
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(Ref, AddChildRetainsAndRemovalReleases) {
    EngineTestEnv env;
    Node* p = Node::create();
    p->retain();
    Node* c = Node::create();
    c->retain();
    p->addChild(c);
    EXPECT_EQ(c->getReferenceCount(), 3u);  // creator, pool, parent
    env.frame();
    EXPECT_EQ(c->getReferenceCount(), 2u);
    p->removeChild(c);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    c->release();
    p->release();
}

TEST(Ref, RunningActionsRetainTheirTarget) {
    EngineTestEnv env;
    long before = Ref::liveObjectCount();
    Node* n = Node::create();
    n->runAction(RepeatForever::create(RotateBy::create(1, 1)));
    env.frame();
    EXPECT_EQ(n->getReferenceCount(), 1u);  // only the action manager holds it
    n->stopAllActions();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(Ref, RemovingANodeWithRunningActionsIsSafe) {
    EngineTestEnv env;
    env.addImage("p.png", 10, 10);
    Scene* s = Scene::create();
    env.runScene(s);
    env.director()->getTextureCache()->addImage("p.png");
    long before = Ref::liveObjectCount();
    Sprite* a = Sprite::create("p.png");
    Sprite* child = Sprite::create("p.png");
    a->addChild(child);
    s->addChild(a);
    a->runAction(Sequence::create(MoveBy::create(1, Vec2(1, 1)), CallFunc::create([] { FAIL(); }), nullptr));
    child->runAction(RepeatForever::create(RotateBy::create(0.1f, 1)));
    env.frame(0.5f);
    a->removeFromParent();
    env.frame(1.0f);
    env.frame(1.0f);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(Ref, RefPtrAndCreateHelper) {
    EngineTestEnv env;
    long before = Ref::liveObjectCount();
    {
        RefPtr<Node> p = Node::create();
        EXPECT_EQ(p->getReferenceCount(), 2u);
        RefPtr<Node> q = p;
        EXPECT_EQ(p->getReferenceCount(), 3u);
        env.frame();
        EXPECT_EQ(q->getReferenceCount(), 2u);
    }
    EXPECT_EQ(Ref::liveObjectCount(), before);
    struct Failing : Node {
        bool init() override { return false; }
    };
    EXPECT_EQ(createAutoreleased<Failing>(), nullptr);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// Code holding a plain Node asks it what it is (the browser build has no dynamic_cast):
// each kind answers as itself, and as each kind it derives from, and as nothing else.
TEST(Node, EachKindAnswersAsWhatItIs) {
    EngineTestEnv env;
    struct Case {
        const char* kind;
        Node* node;
        bool scene, transition, menu, menuItem, menuItemSprite, label, sprite, backLevel;
    };
    const Case cases[] = {
        {"Node", Node::create(), false, false, false, false, false, false, false, false},
        {"Layer", Layer::create(), false, false, false, false, false, false, false, false},
        {"Scene", Scene::create(), true, false, false, false, false, false, false, false},
        {"TransitionCrossFade", TransitionCrossFade::create(0.1f, Scene::create()), true, true, false, false, false,
         false, false, false},
        {"Menu", Menu::create(), false, false, true, false, false, false, false, false},
        {"MenuItem", MenuItem::create(), false, false, false, true, false, false, false, false},
        {"MenuItemImage", MenuItemImage::create(), false, false, false, true, true, false, false, false},
        {"Label", Label::create(), false, false, false, false, false, true, false, false},
        {"Sprite", Sprite::create(), false, false, false, false, false, false, true, false},
        {"BackLevel", BackLevel::create(nullptr), false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Node* n = c.node;
        ASSERT_NE(n, nullptr);
        const Node* constant = n;
        EXPECT_EQ(n->asScene() != nullptr, c.scene);
        EXPECT_EQ(constant->asScene(), n->asScene());
        EXPECT_EQ(n->asScene() && n->asScene()->asTransition(), c.transition);
        EXPECT_EQ(n->asMenu() != nullptr, c.menu);
        EXPECT_EQ(n->asMenuItem() != nullptr, c.menuItem);
        EXPECT_EQ(n->asMenuItem() && n->asMenuItem()->asMenuItemSprite(), c.menuItemSprite);
        EXPECT_EQ(n->asLabel() != nullptr, c.label);
        EXPECT_EQ(constant->asLabel(), n->asLabel());
        EXPECT_EQ(n->asSprite() != nullptr, c.sprite);
        EXPECT_EQ(n->asBackLevel() != nullptr, c.backLevel);
        // The answer is the node itself, not some other object.
        if (c.scene) {
            EXPECT_EQ(static_cast<Node*>(n->asScene()), n);
        }
        if (c.menuItem) {
            EXPECT_EQ(static_cast<Node*>(n->asMenuItem()), n);
        }
        if (c.label) {
            EXPECT_EQ(static_cast<Node*>(n->asLabel()), n);
        }
    }
    auto* touches = EventListenerTouchOneByOne::create();
    auto* keys = EventListenerKey::create();
    EXPECT_EQ(touches->asTouchOneByOne(), touches);
    EXPECT_EQ(touches->asKey(), nullptr);
    EXPECT_EQ(keys->asKey(), keys);
    EXPECT_EQ(keys->asTouchOneByOne(), nullptr);
}
