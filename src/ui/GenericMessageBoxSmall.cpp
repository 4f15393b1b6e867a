// The small message box (the questions and notices of play): its panel and its button
// positions.
#include "ui/GenericMessageBoxSmall.h"

namespace {
const message_box::Layout kLayout{"pop-bg-small.png", {100, -200}, {-100, -200}};
}

bool GenericMessageBoxSmall::init() { return Node::init() && build(this, kLayout); }
