#pragma once
// The root of a tree that the Director runs. Content size = the visible size when created;
// the anchor is ignored (position = lower-left corner, normally (0, 0)).
#include "engine/Node.h"

namespace engine {

class TransitionScene;

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene* asScene() override { return this; }
    // This scene as a transition between two scenes, or nullptr.
    virtual TransitionScene* asTransition() { return nullptr; }

protected:
    Scene();
};

}  // namespace engine
