#pragma once
// The large modal message box (panel "pop-bg.png"); its text, buttons and callbacks are the
// message-box body shared with the other box (MessageBoxBody.h).
#include "engine/Node.h"
#include "ui/MessageBoxBody.h"

class GenericMessageBox : public engine::Node, public message_box::Body {
public:
    ENGINE_CREATE_FUNC(GenericMessageBox)  // null when building fails
    bool init() override;

protected:
    GenericMessageBox() = default;
};
