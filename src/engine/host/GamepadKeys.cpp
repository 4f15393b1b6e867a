/*
 * Turns polled gamepad state into key presses by comparing each frame with the one before. One
 * direction is held at a time, and a countdown spaces its repeats; A and B fire only on the change
 * from up to down. Call update once per frame, since the countdown runs on dt.
 */
#include "engine/host/GamepadKeys.h"

#include <cmath>

namespace engine::host {

GamepadKeys::Held GamepadKeys::directionOf(const GamepadState& s) {
    if (s.up) return Held::Up;
    if (s.down) return Held::Down;
    if (s.left) return Held::Left;
    if (s.right) return Held::Right;
    // A NaN or infinite axis counts as centred.
    const float x = std::isfinite(s.stickX) ? s.stickX : 0;
    const float y = std::isfinite(s.stickY) ? s.stickY : 0;
    if (std::fabs(x) < kDeadZone && std::fabs(y) < kDeadZone) return Held::None;
    // The stick's main axis, as a swipe's.
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? Held::Right : Held::Left;
    // Equal axes land here: 0.7, 0.7 gives Down.
    return y > 0 ? Held::Down : Held::Up;
}

std::vector<Key> GamepadKeys::update(const GamepadState& state, float dt) {
    std::vector<Key> keys;
    // Written negated so that NaN also becomes 0.
    if (!(dt > 0)) dt = 0;
    const Held now = directionOf(state);
    auto keyOf = [](Held h) {
        switch (h) {
            case Held::Up: return Key::Up;
            case Held::Down: return Key::Down;
            case Held::Left: return Key::Left;
            default: return Key::Right;
        }
    };
    if (now != held_) {
        held_ = now;
        untilRepeat_ = kRepeatDelay;
        if (now != Held::None) keys.push_back(keyOf(now));
    } else if (now != Held::None) {
        untilRepeat_ -= dt;
        // One repeat a frame at most: a stalled frame does not push a piece across the board.
        if (untilRepeat_ <= 0) {
            keys.push_back(keyOf(now));
            // At -0.02 the next wait is 0.10, which keeps the rhythm; at -0.25 it is 0, dropping
            // the rest of the backlog.
            untilRepeat_ = std::fmax(untilRepeat_ + kRepeatInterval, 0.0f);
        }
    }
    if (state.a && !a_) keys.push_back(Key::Confirm);
    if (state.b && !b_) keys.push_back(Key::Back);
    a_ = state.a;
    b_ = state.b;
    return keys;
}

void GamepadKeys::reset() {
    // Anything still held at the next update counts as a new press.
    held_ = Held::None;
    untilRepeat_ = 0;
    a_ = b_ = false;
}

}  // namespace engine::host
