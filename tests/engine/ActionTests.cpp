// Timed actions: exact time accounting, stacking moves, easing, composites, and callbacks
// that change the world while the actions run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/EngineTestEnv.h"

using namespace engine;
using enginetest::EngineTestEnv;

namespace {

// Gives a test a running scene to work in. The environment is declared first, so it exists before
// the constructor uses the director and is destroyed after the other members. The constructor
// makes the image known, loads it into the texture cache, then runs a new scene. From then on a
// sprite from sprite() is in the running scene, and its actions advance with st.env.frame() or
// step(). The scene pointer is a plain one: Stage neither retains nor releases it.
struct Stage {
    EngineTestEnv env;
    Scene* scene = nullptr;
    Stage() {
        // The image has to be known under this name before the texture cache and, later,
        // Sprite::create ask for it.
        env.addImage("piece.png", 150, 150);
        Director::getInstance()->getTextureCache()->addImage("piece.png");
        scene = Scene::create();
        env.director()->runWithScene(scene);
    }
    // The sprite joins the running scene at once, so an action started on it advances in the next
    // frame. The returned pointer carries no reference of its own: a test that reads the sprite
    // after it has left the scene must retain it first.
    Sprite* sprite(Vec2 at = {0, 0}) {
        Sprite* s = Sprite::create("piece.png");
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }
};

// The parameter is the frame length in seconds.
class FrameStep : public ::testing::TestWithParam<float> {};

}  // namespace

// A Sequence(MoveTo 0.165 s, CallFunc): the callback sees the sprite exactly on its target,
// whatever the frame length; and it fires in the frame in which 0.165 s is crossed.
TEST_P(FrameStep, SequenceCallbackSeesSpriteOnTarget) {
    const float dt = GetParam();
    Stage st;
    Sprite* s = st.sprite({-405, 405});
    const Vec2 target(-243, 405);
    int calls = 0;
    Vec2 seen;
    double firedAt = -1;
    double clock = 0;
    s->runAction(Sequence::create(MoveTo::create(0.165f, target), CallFunc::create([&] {
                                      ++calls;
                                      seen = s->getPosition();
                                      firedAt = clock;
                                  }),
                                  nullptr));
    // The loop stops after the frame that fires the callback. The limit of 200 frames makes a
    // callback that does not come fail at the assertion below instead of hanging; at 1/60 s it is
    // still over 3 s, far beyond the 0.165 s needed.
    for (int i = 0; i < 200 && calls == 0; ++i) {
        // The clock moves before the frame runs, so the callback records the time at which its
        // frame ends, not the time at which it starts.
        clock += dt;
        st.env.frame(dt);
    }
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen, target);
    EXPECT_EQ(s->getPosition(), target);
    // Fired in the first frame whose end is at or past 0.165 s.
    EXPECT_GE(firedAt, 0.165 - 1e-6);
    EXPECT_LT(firedAt - dt, 0.165 - 1e-6);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // Further frames after the end must not fire the callback again.
    st.env.stepFrames(3, dt);
    EXPECT_EQ(calls, 1);
}

// At 1/60 s the moment 0.165 s is crossed in the tenth frame (0.1667 s), at 1/7 s in the second
// (0.2857 s), and at 0.5 s in the first. This covers many small frames as well as one frame much
// longer than the whole action.
INSTANTIATE_TEST_SUITE_P(Actions, FrameStep, ::testing::Values(1.0f / 60, 1.0f / 7, 0.5f));

// If the time left over at the end of a child were dropped, y would still be 0 after the first
// frame. This call also uses the form of Sequence::create without a closing nullptr, which other
// tests here pass.
TEST(Actions, SequenceCarriesLeftoverTimeIntoTheNextChild) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    // 0.1 s to x = 100, then 0.1 s to y = 100. One frame of 0.15 s: the second move is
    // half-way.
    s->runAction(Sequence::create(MoveTo::create(0.1f, Vec2(100, 0)), MoveBy::create(0.1f, Vec2(0, 100))));
    st.env.frame(0.15f);
    EXPECT_FLOAT_EQ(s->getPositionX(), 100);
    EXPECT_NEAR(s->getPositionY(), 50, 1e-3);
    st.env.frame(0.05f);
    EXPECT_FLOAT_EQ(s->getPositionY(), 100);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

// The callbacks sit at 0 s, 0.1 s and 0.2 s of the sequence. A frame that ends exactly on such a
// moment counts as crossing it: the second callback is due at 0.05 + 0.05 s, while at 0.19 s the
// third must still wait.
TEST(Actions, InstantActionsFireInTheFrameTheirMomentIsCrossed) {
    Stage st;
    Sprite* s = st.sprite();
    std::vector<int> order;
    s->runAction(Sequence::create(CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.1f),
                                  CallFunc::create([&] { order.push_back(2); }), DelayTime::create(0.1f),
                                  CallFunc::create([&] { order.push_back(3); }), nullptr));
    st.env.frame(0.05f);
    EXPECT_EQ(order, (std::vector<int>{1}));
    st.env.frame(0.05f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    st.env.frame(0.09f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    st.env.frame(0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The sequence lasts 0.2 s and the frame 1 s. Place and Hide stand at the very end of the
// sequence, so they check that trailing instants still take effect when the frame runs far past
// it.
TEST(Actions, ALongFrameFiresEveryCrossedInstantInOrder) {
    Stage st;
    Sprite* s = st.sprite();
    std::vector<int> order;
    s->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { order.push_back(1); }),
                                  DelayTime::create(0.1f), CallFunc::create([&] { order.push_back(2); }),
                                  Place::create(Vec2(7, 7)), Hide::create(), nullptr));
    st.env.frame(1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(s->getPosition(), Vec2(7, 7));
    EXPECT_FALSE(s->isVisible());
}

// The sum comes out only if a move adds its own change to the present position. If it wrote its
// start plus its offset, the move handled last in a frame would wipe out the other. After 0.25 s
// the first has added 25 (10 to 35) and the second, half done, -20 (20 to 0). The second ends at
// 0.5 s with -40 in total, so y rests at -20.
TEST(Actions, TwoMoveBysAtOnceAddUp) {
    Stage st;
    Sprite* s = st.sprite({10, 20});
    s->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    s->runAction(MoveBy::create(0.5f, Vec2(0, -40)));
    st.env.step(0.25f);
    EXPECT_NEAR(s->getPositionX(), 35, 1e-3);
    EXPECT_NEAR(s->getPositionY(), 0, 1e-3);
    st.env.step(0.75f);
    EXPECT_NEAR(s->getPositionX(), 110, 1e-3);
    EXPECT_NEAR(s->getPositionY(), -20, 1e-3);
}

TEST(Actions, MoveToStacksWithARunningMoveBy) {
    // A card slides down with MoveBy while it bobs with a RepeatForever of MoveBys:
    // both contributions show.
    Stage st;
    Sprite* s = st.sprite({0, 1000});
    s->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(0, 25)),
                                                        MoveBy::create(0.5f, Vec2(0, -25)), nullptr)));
    s->runAction(MoveBy::create(0.5f, Vec2(0, -1000)));
    // At 0.5 s the slide has taken off its full 1000 and the bob is at its top, which leaves 25.
    // Half a second later the bob has come back down and the sprite rests at 0.
    st.env.step(0.5f);
    EXPECT_NEAR(s->getPositionY(), 25, 1e-2);
    st.env.step(0.5f);
    EXPECT_NEAR(s->getPositionY(), 0, 1e-2);
}

TEST(Actions, ASecondMoveToReversesARunningOne) {
    // The modes panel: MoveTo (200, 0) over 0.2 s, and after 0.1 s MoveTo (0, 0) over
    // 0.1 s. Each applies only its own change: the first's remaining 100 still arrives.
    Stage st;
    Sprite* s = st.sprite({0, 0});
    s->runAction(MoveTo::create(0.2f, Vec2(200, 0)));
    st.env.step(0.1f, 0.05f);
    EXPECT_NEAR(s->getPositionX(), 100, 1e-3);
    // This move starts at x = 100, so its change is -100. It cancels the first one step by step,
    // and the sprite stays at 100 although both targets lie elsewhere: a MoveTo reaches its target
    // only when no other move shifts the node meanwhile.
    s->runAction(MoveTo::create(0.1f, Vec2(0, 0)));
    st.env.step(0.1f, 0.05f);
    EXPECT_NEAR(s->getPositionX(), 100, 1e-3);  // +100 of the first, -100 of the second
}

TEST(Actions, RepeatForeverCarriesTheOverflow) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    int passes = 0;
    s->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.3f, Vec2(30, 0)), CallFunc::create([&] { ++passes; }), nullptr)));
    st.env.frame(0.4f);  // one pass and 0.1 s of the next
    EXPECT_EQ(passes, 1);
    EXPECT_NEAR(s->getPositionX(), 40, 1e-3);
    st.env.frame(1.0f);  // 1.1 s into passes: 3 more end, 0.2 s into the next
    EXPECT_EQ(passes, 4);
    // After 1.4 s in total, four passes of 0.3 s have added 120, and 0.2 s of the fifth adds 20
    // more. If the 0.1 s left over from the first frame had been lost, x would fall short by 10.
    EXPECT_NEAR(s->getPositionX(), 140, 1e-3);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}

TEST(Actions, RepeatForeverOfRotation) {
    Stage st;
    Sprite* s = st.sprite();
    // One pass is 1.2 s of rest and 0.65 s of turning. Half of the turn, 0.325 s, gives -180. The
    // full turn reads -360 and not 0, because the rotation is kept as a running sum and not
    // wrapped.
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.2f), RotateBy::create(0.65f, -360), nullptr)));
    st.env.step(1.2f + 0.325f, 0.1f);
    EXPECT_NEAR(s->getRotation(), -180, 1e-2);
    st.env.step(0.325f, 0.1f);
    EXPECT_NEAR(s->getRotation(), -360, 1e-2);
}

TEST(Actions, Repeat) {
    Stage st;
    Sprite* s = st.sprite();
    int n = 0;
    s->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++n; }), nullptr), 3));
    st.env.frame(0.25f);
    EXPECT_EQ(n, 2);
    // This frame has room for ten more passes, but the third is the last one allowed. The action
    // then counts as finished and leaves the node.
    st.env.frame(1.0f);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

// The children end at 0.2 s, 0.4 s and 0.1 s, and the callback has to wait for the longest. After
// 0.1 s the move is half done (50), the scale a quarter done (1 + 0.25) and the fade complete. At
// 0.3 s the move has ended and its result stays put, but the scale still runs, so the callback has
// not fired.
TEST(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Stage st;
    Sprite* s = st.sprite();
    bool done = false;
    s->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Vec2(100, 0)), ScaleTo::create(0.4f, 2.0f), FadeOut::create(0.1f), nullptr),
        CallFunc::create([&] { done = true; }), nullptr));
    st.env.frame(0.1f);
    EXPECT_NEAR(s->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(s->getScale(), 1.25f, 1e-4);
    EXPECT_EQ(s->getOpacity(), 0);
    st.env.frame(0.2f);
    EXPECT_EQ(s->getPositionX(), 100);
    EXPECT_FALSE(done);
    st.env.frame(0.1f);
    EXPECT_EQ(s->getScale(), 2.0f);
    EXPECT_TRUE(done);
}

// The ends of the curves are compared with exactly 0 and 1, so that an eased action starts where
// it is and finishes on its goal. The back curves mirror each other: backOut(0.5) is 1 -
// backIn(0.5), that is 1 + 0.0876975.
TEST(Actions, EasingCurves) {
    EXPECT_EQ(easing::sineIn(0), 0);
    EXPECT_EQ(easing::sineIn(1), 1);
    EXPECT_NEAR(easing::sineIn(0.5f), 1 - std::cos(M_PI / 4), 1e-6);
    EXPECT_EQ(easing::sineOut(0), 0);
    EXPECT_EQ(easing::sineOut(1), 1);
    EXPECT_NEAR(easing::sineOut(0.5f), std::sin(M_PI / 4), 1e-6);
    EXPECT_EQ(easing::sineInOut(0), 0);
    EXPECT_EQ(easing::sineInOut(1), 1);
    EXPECT_NEAR(easing::sineInOut(0.5f), 0.5, 1e-6);
    EXPECT_EQ(easing::backIn(0), 0);
    EXPECT_EQ(easing::backIn(1), 1);
    EXPECT_NEAR(easing::backIn(0.5f), -0.0876975, 1e-6);
    EXPECT_EQ(easing::backOut(0), 0);
    EXPECT_EQ(easing::backOut(1), 1);
    EXPECT_NEAR(easing::backOut(0.5f), 1.0876975, 1e-6);
    // The overshoot: back-in dips below 0, back-out rises above 1.
    float minIn = 1, maxOut = 0;
    for (int i = 0; i <= 100; ++i) {
        // Samples lie 0.01 apart, so the lowest and highest sample can miss the true extreme by a
        // little; the tolerance of 0.002 below leaves room for that.
        minIn = std::min(minIn, easing::backIn(i / 100.0f));
        maxOut = std::max(maxOut, easing::backOut(i / 100.0f));
    }
    EXPECT_NEAR(minIn, -0.1, 0.002);
    EXPECT_NEAR(maxOut, 1.1, 0.002);
}

TEST(Actions, EaseWrappersShapeTheInnerAction) {
    Stage st;
    Sprite* a = st.sprite({0, 0});
    Sprite* b = st.sprite({0, 0});
    Sprite* c = st.sprite({0, 0});
    a->runAction(EaseSineOut::create(MoveTo::create(1.0f, Vec2(100, 0))));
    b->runAction(EaseBackOut::create(MoveBy::create(1.0f, Vec2(100, 0))));
    c->runAction(EaseBackIn::create(MoveBy::create(1.0f, Vec2(100, 0))));
    // At half-time the inner action gets the eased fraction instead of 0.5, so x is 100 times the
    // curve: about 70.7 for sine-out, 108.77 for back-out and -8.77 for back-in. The inner actions
    // must therefore accept fractions below 0 and above 1 without clamping them.
    st.env.frame(0.5f);
    EXPECT_NEAR(a->getPositionX(), 100 * std::sin(M_PI / 4), 1e-3);
    EXPECT_NEAR(b->getPositionX(), 108.76975, 1e-3);  // overshoot
    EXPECT_NEAR(c->getPositionX(), -8.76975, 1e-3);   // wind-up
    st.env.frame(0.5f);
    // The MoveTo has to hit its target exactly. The two MoveBys have no target of their own and
    // are checked to within 1e-4.
    EXPECT_EQ(a->getPositionX(), 100);
    EXPECT_NEAR(b->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(c->getPositionX(), 100, 1e-4);
}

TEST(Actions, EasesWrapEachOther) {
    Stage st;
    Sprite* s = st.sprite();
    s->setScale(0.875f);
    s->runAction(EaseSineOut::create(EaseBackIn::create(ScaleTo::create(0.215f, 0.7f))));
    st.env.frame(0.1075f);
    // The outer ease bends the time first and the inner one bends the result, so the order of
    // nesting matters. Half-time becomes about 0.707 through sine-out, then about 0.104 through
    // back-in, which puts the scale near 0.857. The other order would give a negative fraction and
    // a scale above 0.875.
    float t = easing::backIn(easing::sineOut(0.5f));
    EXPECT_NEAR(s->getScale(), 0.875f + (0.7f - 0.875f) * t, 1e-4);
    st.env.frame(0.1075f);
    EXPECT_EQ(s->getScale(), 0.7f);
}

// The ease covers the sequence's whole second, not its children one by one. The in-out curve maps
// 0.5 to 0.5, so half-time falls on the border between the two moves, at x = 50. The callback
// stands at the very end and is due when the second frame completes the action.
TEST(Actions, EasedSequence) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    bool fired = false;
    s->runAction(EaseSineInOut::create(Sequence::create(MoveBy::create(0.5f, Vec2(50, 0)),
                                                        MoveBy::create(0.5f, Vec2(50, 0)),
                                                        CallFunc::create([&] { fired = true; }), nullptr)));
    st.env.frame(0.5f);
    EXPECT_NEAR(s->getPositionX(), 50, 1e-3);
    st.env.frame(0.5f);
    EXPECT_NEAR(s->getPositionX(), 100, 1e-3);
    EXPECT_TRUE(fired);
}

// Back easing takes the time of a composite below 0 and above 1 for many frames: an
// instant child still fires exactly once, and in order with its siblings.
TEST(Actions, EasedCompositesFireTheirInstantChildrenOnce) {
    // One row of the table: a label printed on failure, a factory that builds a new action around
    // the given callback, and how often that callback must fire.
    struct Case {
        const char* name;
        std::function<ActionInterval*(std::function<void()> mark)> make;
        int calls;
    };
    const std::vector<Case> cases = {
        {"back-out over delay then call",
         [](auto mark) { return EaseBackOut::create(Sequence::create(DelayTime::create(1), CallFunc::create(mark))); }, 1},
        {"back-in over call then delay",
         [](auto mark) { return EaseBackIn::create(Sequence::create(CallFunc::create(mark), DelayTime::create(1))); }, 1},
        {"back-in over a spawn that starts with a call",
         [](auto mark) {
             return EaseBackIn::create(Spawn::create(CallFunc::create(mark), MoveBy::create(1, Vec2(10, 0))));
         }, 1},
        {"back-out over a spawn with a call",
         [](auto mark) {
             return EaseBackOut::create(Spawn::create(MoveBy::create(1, Vec2(10, 0)), CallFunc::create(mark)));
         }, 1},
        {"back-in-out over calls at the start, the middle and the end",
         [](auto mark) {
             // The three calls stand at 0, 0.5 and 1 of the eased time. Back-in-out dips below 0
             // near the start and rises above 1 near the end, so the outer two calls lie exactly
             // where the curve passes more than once.
             return EaseBackInOut::create(Sequence::create(CallFunc::create(mark), DelayTime::create(0.5f),
                                                           CallFunc::create(mark), DelayTime::create(0.5f),
                                                           CallFunc::create(mark)));
         }, 3},
        {"back-out over a nested sequence of calls at the end",
         [](auto mark) {
             // Both calls share the same moment, the end, and sit one level deeper, so the rule of
             // firing once has to hold through the nested sequence too.
             return EaseBackOut::create(
                 Sequence::create(DelayTime::create(1), Sequence::create(CallFunc::create(mark), CallFunc::create(mark))));
         }, 2},
    };
    for (const Case& c : cases) {
        Stage st;
        Sprite* s = st.sprite();
        std::vector<int> order;
        // The callback appends the size the list has before the call, so n calls give 0 to n - 1.
        // A missing or repeated call shows as a list of another length.
        s->runAction(c.make([&order] { order.push_back(int(order.size())); }));
        // The actions last 1 s, so 1.5 s covers the whole curve and leaves time after it in which
        // a late second call would show.
        st.env.step(1.5f);
        std::vector<int> expected;
        for (int i = 0; i < c.calls; ++i) expected.push_back(i);
        EXPECT_EQ(order, expected) << c.name;
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << c.name;
    }
}

// Around instant children the moves of an eased sequence still wind up and overshoot as
// they do alone, and a trailing callback sees the node on its target.
TEST(Actions, EasedSequenceWithInstantsKeepsItsOvershoot) {
    Stage st;
    Sprite* in = st.sprite({0, 0});
    Sprite* out = st.sprite({0, 0});
    int started = 0, ended = 0;
    Vec2 seenAtEnd;
    in->runAction(EaseBackIn::create(
        Sequence::create(CallFunc::create([&] { ++started; }), MoveBy::create(1.0f, Vec2(100, 0)))));
    out->runAction(EaseBackOut::create(Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)), CallFunc::create([&] {
                                                            ++ended;
                                                            seenAtEnd = out->getPosition();
                                                        }))));
    st.env.frame(0.5f);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(in->getPositionX(), -8.76975, 1e-3);   // wind-up
    EXPECT_NEAR(out->getPositionX(), 108.76975, 1e-3);  // overshoot
    // At half-time back-out already stands at about 1.088, past the callback's place at 1. The
    // callback still has to wait for the real end of the action, because the sprite is beyond its
    // target and has yet to return.
    EXPECT_EQ(ended, 0);
    st.env.frame(0.5f);
    EXPECT_NEAR(in->getPositionX(), 100, 1e-4);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(seenAtEnd.x, 100, 1e-4);
    // A few frames after the end, neither callback may fire again.
    st.env.stepFrames(3);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
}

TEST(Actions, TintToAndFadeToStartFromTheCurrentValue) {
    Stage st;
    Sprite* s = st.sprite();
    s->setColor(Color3B(0, 0, 0));
    s->setOpacity(100);
    s->runAction(TintTo::create(1.0f, 200, 100, 50));
    s->runAction(FadeTo::create(1.0f, 200));
    st.env.frame(0.5f);
    // Halfway from black to (200, 100, 50) is (100, 50, 25), and halfway from opacity 100 to 200
    // is 150. The tint and the fade run side by side, as they change different properties.
    EXPECT_EQ(s->getColor(), Color3B(100, 50, 25));
    EXPECT_EQ(s->getOpacity(), 150);
    // A second tint started half-way goes on from where the colour is now.
    s->stopAllActions();
    s->runAction(TintTo::create(1.0f, Color3B(0, 0, 0)));
    st.env.frame(0.5f);
    // Halfway from (100, 50, 25) to black is (50, 25, 12.5). The channel is rounded to 13; cutting
    // off the fraction would give 12.
    EXPECT_EQ(s->getColor(), Color3B(50, 25, 13));
    st.env.frame(0.5f);
    EXPECT_EQ(s->getColor(), Color3B(0, 0, 0));
}

TEST(Actions, FadeInAndOut) {
    Stage st;
    Sprite* s = st.sprite();
    s->setOpacity(0);
    s->runAction(Sequence::create(FadeIn::create(0.45f), DelayTime::create(0.55f), FadeOut::create(0.4f), nullptr));
    st.env.step(0.45f);
    EXPECT_EQ(s->getOpacity(), 255);
    // The pause ends 1 s after the start, and 0.2 s is half of the fade-out. The opacity is then
    // 127.5 in theory, so the tolerance of 1 accepts either neighbour.
    st.env.step(0.55f + 0.2f);
    EXPECT_NEAR(s->getOpacity(), 128, 1);
    st.env.step(0.2f);
    EXPECT_EQ(s->getOpacity(), 0);
}

TEST(Actions, RotateToTakesTheShortWay) {
    Stage st;
    Sprite* s = st.sprite();
    s->setRotation(45);
    s->runAction(RotateTo::create(0.5f, 0));
    st.env.frame(0.25f);
    EXPECT_NEAR(s->getRotation(), 22.5f, 1e-3);
    st.env.frame(0.25f);
    EXPECT_NEAR(s->getRotation(), 0, 1e-5);
    s->setRotation(350);
    // The plain difference from 350 to 10 is -340. The action takes the equal turn of +20 instead
    // and ends at 370, which is the same direction as 10 but is not wrapped back to it.
    s->runAction(RotateTo::create(0.5f, 10));
    st.env.frame(0.5f);
    EXPECT_NEAR(s->getRotation(), 370, 1e-3);  // 350 -> +20
}

// ScaleBy multiplies the present scale, 2 * 1.5 = 3. ScaleTo with two values then takes x from 3
// down to 1 and y from 3 up to 4 within the same second.
TEST(Actions, ScaleByAndScaleToXY) {
    Stage st;
    Sprite* s = st.sprite();
    s->setScale(2);
    s->runAction(ScaleBy::create(1.0f, 1.5f));
    st.env.frame(1.0f);
    EXPECT_FLOAT_EQ(s->getScale(), 3.0f);
    s->runAction(ScaleTo::create(1.0f, 1.0f, 4.0f));
    st.env.frame(1.0f);
    EXPECT_EQ(s->getScaleX(), 1.0f);
    EXPECT_EQ(s->getScaleY(), 4.0f);
}

TEST(Actions, ShowHidePlaceRemoveSelf) {
    Stage st;
    Sprite* s = st.sprite();
    s->setVisible(false);
    // Show and Place are due at 0 s, Hide at 0.1 s and RemoveSelf at 0.2 s. The frames end at 0.05
    // s, 0.15 s and 0.25 s, so each stage is looked at between two of these moments.
    s->runAction(Sequence::create(Show::create(), Place::create(Vec2(5, 6)), DelayTime::create(0.1f), Hide::create(),
                                  DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    st.env.frame(0.05f);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->getPosition(), Vec2(5, 6));
    // RemoveSelf takes the sprite out of the scene that holds it. The extra reference keeps the
    // object alive for the checks that follow, until release().
    s->retain();
    st.env.frame(0.1f);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getParent(), st.scene);
    st.env.frame(0.1f);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    s->release();
}

TEST(Actions, ActionsOfANodeOutsideTheRunningSceneWaitUntilItEnters) {
    Stage st;
    Sprite* s = Sprite::create("piece.png");
    s->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // The sprite has no parent yet, so without this reference the frame's autorelease pool would
    // free it before it is added to the scene.
    s->retain();
    st.env.frame(0.5f);
    EXPECT_EQ(s->getPositionX(), 0);
    st.scene->addChild(s);
    // The half second spent outside the scene does not count: x is 50 after this frame and not
    // 100.
    st.env.frame(0.5f);
    EXPECT_NEAR(s->getPositionX(), 50, 1e-3);
    s->release();
}

TEST(Actions, ActionStartedBeforeAFrameAdvancesByThatWholeFrame) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    s->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    st.env.frame(0.25f);
    EXPECT_NEAR(s->getPositionX(), 25, 1e-3);
}

// The delay ends together with the first frame, and the move started there gets no time from that
// frame. The one action left is the new move, as the sequence has finished. It then advances by
// the full 0.5 s of the next frame, to 50.
TEST(Actions, ActionStartedByACallbackBeginsInTheNextFrame) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    s->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                      s->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
                                  }),
                                  nullptr));
    st.env.frame(0.1f);
    EXPECT_EQ(s->getPositionX(), 0);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    st.env.frame(0.5f);
    EXPECT_NEAR(s->getPositionX(), 50, 1e-3);
}

TEST(Actions, TagsAndStopping) {
    Stage st;
    Sprite* s = st.sprite();
    Action* a = s->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    a->setTag(7);
    s->runAction(RotateBy::create(1.0f, 90))->setTag(8);
    EXPECT_EQ(s->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(s->getActionByTag(7), a);
    s->stopActionByTag(7);
    EXPECT_EQ(s->getActionByTag(7), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    s->stopAllActions();
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    // A full second without any change shows that the stopped actions are really gone. No frame
    // has run before, so position and rotation are still at their starting values.
    st.env.frame(1.0f);
    EXPECT_EQ(s->getPositionX(), 0);
    EXPECT_EQ(s->getRotation(), 0);
}

TEST(Actions, ACallbackThatRemovesItsOwnNodeIsSafe) {
    Stage st;
    // Counted after the stage is built and before the sprite exists, so that an equal count at the
    // end means the sprite and its actions have been freed.
    long before = Ref::liveObjectCount();
    Sprite* s = st.sprite();
    bool after = false;
    s->runAction(Sequence::create(CallFunc::create([&] { s->removeFromParent(); }),
                                  CallFunc::create([&] { after = true; }), nullptr));
    s->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    // The first frame removes the sprite in the middle of its own sequence. The second would give
    // time to anything of the sequence or the move that was left behind.
    st.env.frame(0.1f);
    st.env.frame(0.1f);
    EXPECT_FALSE(after);  // the node was cleaned up: the rest of its sequence never runs
    EXPECT_TRUE(st.scene->getChildren().empty());
    EXPECT_EQ(Ref::liveObjectCount(), before);  // sprite and actions are freed
}

TEST(Actions, ACallbackThatRemovesAnotherNodeWithRunningActionsIsSafe) {
    Stage st;
    Sprite* a = st.sprite();
    Sprite* b = st.sprite();
    b->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    a->runAction(CallFunc::create([&] { b->removeFromParent(); }));
    // b now has a finite action and an endless one. Neither would end by itself within the two
    // frames, so the manager's count reaches 0 only if removing b drops both.
    b->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    st.env.frame(0.1f);
    st.env.frame(0.1f);
    EXPECT_EQ(st.scene->getChildrenCount(), 1u);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST(Actions, ACallbackThatStopsAllActionsOfItsNodeOrStartsNewOnes) {
    Stage st;
    Sprite* s = st.sprite({0, 0});
    int n = 0;
    // The callback stops the very repeat it runs inside, then starts two actions on the same node.
    // The rest of the long frame must go neither to the stopped repeat nor to the new actions: the
    // 0.1 s move is still counted after it, which is why two are running.
    s->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                            ++n;
                                                            s->stopAllActions();
                                                            s->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
                                                            s->runAction(RepeatForever::create(RotateBy::create(0.1f, 1)));
                                                        }),
                                                        nullptr)));
    st.env.frame(1.0f);  // a long frame: the repeat would fire 10 times, but it was stopped
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s->getNumberOfRunningActions(), 2u);
    // This frame completes the move at x = 10, and the endless rotation is the one that remains.
    st.env.frame(0.1f);
    EXPECT_NEAR(s->getPositionX(), 10, 1e-4);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
}

TEST(Actions, ACallbackThatReplacesTheSceneIsSafe) {
    Stage st;
    Sprite* s = st.sprite();
    Scene* next = Scene::create();
    bool later = false;
    s->runAction(Sequence::create(CallFunc::create([&] {
                                      // The call just notes the request. The switch comes later in
                                      // the same frame, after the callback has returned.
                                      Director::getInstance()->replaceScene(next);
                                      // still the old scene inside the callback
                                      EXPECT_EQ(Director::getInstance()->getRunningScene(), st.scene);
                                  }),
                                  DelayTime::create(0.05f), CallFunc::create([&] { later = true; }), nullptr));
    st.env.frame(0.01f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // This passes the 0.05 s at which the second callback would have been due in the old scene.
    st.env.frame(0.1f);
    EXPECT_FALSE(later);  // the old scene was cleaned up
}

TEST(Actions, RemoveSelfWithoutCleanupKeepsActions) {
    Stage st;
    Sprite* s = st.sprite();
    s->retain();
    s->runAction(RepeatForever::create(RotateBy::create(1.0f, 10)));
    // With false the node is detached but not cleaned up, so the rotation stays with it. The
    // default form, tested above, ends the node's actions as well.
    s->runAction(RemoveSelf::create(false));
    st.env.frame(0.1f);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    // The endless rotation is still registered for the detached sprite, so it is stopped before
    // the test gives up its reference.
    s->stopAllActions();
    s->release();
}

TEST(Actions, CloneMakesAFreshCopy) {
    Stage st;
    Sprite* a = st.sprite({0, 0});
    Sprite* b = st.sprite({0, 0});
    auto* seq = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), EaseBackOut::create(ScaleTo::create(0.1f, 2)), nullptr);
    a->runAction(seq);
    // The copy is made after the original was handed to another sprite, and it has to run on b
    // independently. The frame of 0.3 s is longer than the 0.2 s sequence, so both sprites must
    // show the finished result.
    b->runAction(seq->clone());
    st.env.frame(0.3f);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    EXPECT_EQ(a->getScale(), b->getScale());
    EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
}

TEST(Actions, RunningTheSameActionTwiceIsIgnored) {
    Stage st;
    Sprite* s = st.sprite();
    auto* m = MoveBy::create(1.0f, Vec2(10, 0));
    s->runAction(m);
    // The second call adds nothing and leaves a message in the log. The check looks for the word
    // "twice" in it, so a new wording has to keep that word.
    s->runAction(m);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(st.env.app.logged("twice"));
}
