#pragma once
// Small helpers shared by the play scene's source files.
#include "engine/Engine.h"

namespace play {

inline engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
inline engine::Vec2 visibleOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }

// Tags of the actions a piece sprite runs, so that a newer one can replace an older one.
inline constexpr int kTagTravel = 301;    // the move to a cell and the landing check after it
inline constexpr int kTagFeedback = 302;  // the bounce or shrink of a landing
inline constexpr int kTagTint = 303;      // the memory modes' hiding and showing
inline constexpr int kTagSymbolFade = 304;  // a colour symbol faded in or out with that tint

}  // namespace play
