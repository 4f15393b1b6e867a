#pragma once
// The small modal message box (panel "pop-bg-small.png"); its text, buttons and callbacks
// are the message-box body shared with the other box (MessageBoxBody.h).
#include "engine/Node.h"
#include "ui/MessageBoxBody.h"

class GenericMessageBoxSmall : public engine::Node, public message_box::Body {
public:
    ENGINE_CREATE_FUNC(GenericMessageBoxSmall)  // null when building fails
    bool init() override;

protected:
    GenericMessageBoxSmall() = default;
};
