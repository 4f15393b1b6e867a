#pragma once
// The game's one entry point for sound: the looping background track, the four kinds of
// effect, the two switches of the settings panel (DataManager::soundOn / musicOn) and the
// two short ramps that duck the music during play and bring it back on the menus.
#include <string>

namespace engine {
class Node;
}

// The kinds of sound effect.
enum class SFX : int {
    WrongSpot = 0,  // a piece lands on a cell whose target differs
    RightSpot = 1,  // a piece lands on its own colour; the large fireworks
    Button = 2,     // every button and menu action
    Bling = 3,      // a star reaching the endless star meter
};

// The kinds of haptic tick, felt on phones that have a vibrator.
enum class Haptic : int {
    Move = 0,   // a piece lands
    Solve = 1,  // the puzzle is solved
};

class SoundManager {
public:
    static constexpr const char* kMusicFile = "sfx-bgm-3.mp3";

    static SoundManager* getInstance();

    // Starts the background music unless it is already playing (so a return to the
    // title neither restarts it nor undoes a ramp), at volume 1.0; with the music off
    // nothing plays or streams.
    void playBGM();
    // Back from the background: the music goes on where it was, if it is on.
    void resumeBGM();
    // One effect of the given kind when sound effects are on. `variant` is not used
    // (callers pass 0). A kind outside the four plays nothing.
    void playSFXFor(SFX kind, int variant);
    // A haptic tick of the given kind when sound effects are on (the sound switch is the
    // switch for both).
    void playHaptic(Haptic kind);
    // Flip the switch, save the settings and return the new state (true = on).
    // The music toggle also sets the music volume to 1.0 or 0, and pauses the music
    // (its stream stops) or goes on with it (starts it if it never played).
    bool toggleSFXVol();
    bool toggleBGMVol();
    // A new empty node that ramps the music volume down to 0.2 (softenBGM) or back up
    // to 1.0 (louderBGM) over 0.5 s and then removes itself; null when the music is off.
    // The caller adds it to its scene: the ramp runs only while the node is running, and
    // stops where it was when the scene goes.
    engine::Node* softenBGM();
    engine::Node* louderBGM();

private:
    SoundManager() = default;
};
