#pragma once
// The keys the game is played with, whatever sends them: a keyboard's arrows, Tab,
// Return, Space and Escape, a gamepad's d-pad, stick and buttons. Each front end maps
// its own key codes to these.
namespace engine {

enum class Key {
    Up,
    Down,
    Left,
    Right,
    Confirm,   // Return, Space, a gamepad's A: presses, takes hold, lets go
    Back,      // Escape, a gamepad's B: the platform back (BackRequest.h)
    Next,      // Tab: the next button in reading order
    Previous,  // Shift+Tab
};

}  // namespace engine
