// A gamepad's state frame by frame as key presses: the d-pad and the stick with its dead
// zone and repeat, A and B once per press.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/host/GamepadKeys.h"

using namespace engine;
using engine::host::GamepadKeys;
using engine::host::GamepadState;

namespace {

GamepadState stick(float x, float y) {
    GamepadState s;
    s.stickX = x;
    s.stickY = y;
    return s;
}

// The keys of `frames` frames of dt with the same state.
std::vector<Key> hold(GamepadKeys& pad, const GamepadState& state, int frames, float dt = 1.0f / 60) {
    std::vector<Key> all;
    // The same pad gets every frame, so its held time and button state carry over from one hold
    // call to the next.
    for (int i = 0; i < frames; ++i) {
        for (Key k : pad.update(state, dt)) all.push_back(k);
    }
    return all;
}

}  // namespace

TEST(GamepadKeys, TheStickMovesBeyondTheDeadZoneAlongItsMainAxis) {
    struct Case {
        float x, y;
        std::vector<Key> keys;
    };
    // Negative y is up. At 0.55 and 0.6 the larger y decides, giving Down. NaN and infinity count
    // as no deflection on their axis, so a broken x still lets y act.
    for (const Case& c : {Case{0.3f, 0.4f, {}}, Case{0.6f, 0.1f, {Key::Right}}, Case{-0.7f, 0.5f, {Key::Left}},
                          Case{0.2f, -0.9f, {Key::Up}}, Case{0.55f, 0.6f, {Key::Down}},
                          Case{NAN, 0.9f, {Key::Down}}, Case{INFINITY, 0, {}}}) {
        // A new pad per case: on a shared one a direction kept from the previous case would wait
        // for its repeat and give no key.
        GamepadKeys pad;
        EXPECT_EQ(pad.update(stick(c.x, c.y), 1.0f / 60), c.keys) << c.x << "," << c.y;
    }
}

TEST(GamepadKeys, AHeldDirectionRepeatsAfterADelayAndALetGoStopsIt) {
    GamepadKeys pad;
    GamepadState right;
    right.right = true;
    EXPECT_EQ(hold(pad, right, 1), std::vector<Key>{Key::Right});
    EXPECT_TRUE(hold(pad, right, 20).empty()) << "one third of a second: not yet";
    // 20 + 5 frames after the press are 0.417 s, just past 0.4. Seven more make 0.533 s, past 0.4
    // + 0.12 = 0.52 and short of a third repeat.
    EXPECT_EQ(hold(pad, right, 5), (std::vector<Key>{Key::Right})) << "the first repeat at 0.4 s";
    EXPECT_EQ(hold(pad, right, 7), (std::vector<Key>{Key::Right})) << "the next 0.12 s later";
    EXPECT_TRUE(hold(pad, {}, 1).empty());
    EXPECT_EQ(hold(pad, right, 1), std::vector<Key>{Key::Right}) << "pressed again: at once";
    // Five seconds span dozens of repeat intervals, yet one key comes out, so a stall cannot send
    // the focus racing.
    EXPECT_EQ(hold(pad, right, 1, 5.0f), std::vector<Key>{Key::Right}) << "a stalled frame repeats once";

    GamepadState down;
    down.down = true;
    EXPECT_EQ(hold(pad, down, 1), std::vector<Key>{Key::Down}) << "another direction: at once";
}

TEST(GamepadKeys, ButtonsPressOncePerPush) {
    GamepadKeys pad;
    GamepadState a;
    a.a = true;
    // One second is long enough for a held direction to repeat several times, but a held button
    // stays at its single press.
    EXPECT_EQ(hold(pad, a, 60), std::vector<Key>{Key::Confirm});
    GamepadState b;
    b.b = true;
    EXPECT_EQ(hold(pad, b, 2), std::vector<Key>{Key::Back});
    EXPECT_TRUE(hold(pad, {}, 1).empty());
    EXPECT_EQ(hold(pad, b, 1), std::vector<Key>{Key::Back});
    pad.reset();
    EXPECT_EQ(hold(pad, b, 1), std::vector<Key>{Key::Back}) << "after a reset a held button counts as new";
}
