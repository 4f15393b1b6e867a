#pragma once
// A plain container. The anchor is ignored (the position is the lower-left corner, where
// the children's origin lies); content size = the visible size when created.
#include "engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
