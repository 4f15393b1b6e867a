#pragma once
// A gamepad's state, read each frame, as key presses: the d-pad and the left stick
// (beyond a dead zone) are the arrows, pressed once and then repeated while held; A is
// Confirm and B is Back, once per press. Both front ends feed their own gamepad here.
//
//   GamepadKeys pad;
//   for (Key key : pad.update(state, dt)) host.key(key);
#include <vector>

#include "engine/Key.h"

namespace engine::host {

struct GamepadState {
    bool up = false, down = false, left = false, right = false;  // the d-pad
    bool a = false, b = false;
    float stickX = 0, stickY = 0;  // the left stick, -1 .. 1, y down as gamepads report it
};

class GamepadKeys {
public:
    // A stick nearer the centre than this is at rest.
    static constexpr float kDeadZone = 0.5f;
    // A held direction repeats after this long, then at this interval (seconds).
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.12f;

    // The keys of this frame, dt seconds after the last.
    std::vector<Key> update(const GamepadState& state, float dt);
    // Forgets what was held (the gamepad went away, the game went to the background).
    void reset();

private:
    enum class Held { None, Up, Down, Left, Right };
    static Held directionOf(const GamepadState& state);

    Held held_ = Held::None;
    float untilRepeat_ = 0;
    bool a_ = false, b_ = false;
};

}  // namespace engine::host
