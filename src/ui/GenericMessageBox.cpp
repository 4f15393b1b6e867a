// The large message box (the title's credits): its panel and its button positions.
#include "ui/GenericMessageBox.h"

namespace {
const message_box::Layout kLayout{"pop-bg.png", {400, -400}, {200, -400}};
}

bool GenericMessageBox::init() { return Node::init() && build(this, kLayout); }
