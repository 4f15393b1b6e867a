#pragma once
// The small modal message box (panel "pop-bg-small.png"); its text, buttons and callbacks
// are the message-box body shared with the other box (MessageBoxBody.h).
#include "engine/Node.h"
#include "ui/MessageBoxBody.h"

class GenericMessageBoxSmall : public engine::Node, public message_box::Body {
public:
    // Null when building fails.
    static GenericMessageBoxSmall* create();
    bool init() override;

protected:
    GenericMessageBoxSmall() = default;
    friend GenericMessageBoxSmall* engine::createAutoreleased<GenericMessageBoxSmall>();
};
