#pragma once
// A plain container. The anchor is ignored (the position is the lower-left corner, where
// the children's origin lies); content size = the visible size when created.
//
// It also carries the two orientation hooks that the game's scene layers override: the
// application calls onScreenWillRotate() before the window changes shape and
// onScreenRotate(width, height) after the view got its new frame size.
#include "engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // Orientation hooks; the defaults do nothing.
    virtual void onScreenRotate(int width, int height);
    virtual void onScreenWillRotate();

protected:
    Layer();
};

}  // namespace engine
