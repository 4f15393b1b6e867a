#include "ui/GenericMessageBoxSmall.h"

#include <utility>

#include "ui/MessageBoxParts.h"

namespace {
const message_box::Layout kLayout{"pop-bg-small.png", {100, -200}, {-100, -200}};
}

GenericMessageBoxSmall* GenericMessageBoxSmall::create() { return engine::createAutoreleased<GenericMessageBoxSmall>(); }

bool GenericMessageBoxSmall::init() {
    if (!Node::init()) return false;
    message_box::Parts parts;
    if (!message_box::build(
            this, kLayout, [this](engine::Ref* sender) { btnYesCallback(sender); },
            [this](engine::Ref* sender) { btnNoCallback(sender); }, parts)) {
        return false;
    }
    bg = parts.bg;
    lblMessage = parts.lblMessage;
    menu = parts.menu;
    btnYes = parts.btnYes;
    btnNo = parts.btnNo;
    return true;
}

void GenericMessageBoxSmall::fullInit(std::string message, std::function<void()> yes, std::function<void()> no,
                                 bool showYes, bool showNo) {
    setMessage(std::move(message));
    assignNoCallback(std::move(no));
    assignYesCallback(std::move(yes));
    initButtons(showYes, showNo);
}

void GenericMessageBoxSmall::setMessage(std::string text) { message_box::setMessage(lblMessage, bg, text); }
void GenericMessageBoxSmall::initButtons(bool showYes, bool showNo) {
    message_box::initButtons(btnYes, btnNo, showYes, showNo);
}
void GenericMessageBoxSmall::assignYesCallback(std::function<void()> callback) { yesCallback = std::move(callback); }
void GenericMessageBoxSmall::assignNoCallback(std::function<void()> callback) { noCallback = std::move(callback); }
void GenericMessageBoxSmall::show() { message_box::show(this); }
void GenericMessageBoxSmall::kill() { message_box::kill(this, killed); }
void GenericMessageBoxSmall::btnYesCallback(engine::Ref* /*sender*/) { message_box::press(this, killed, yesCallback); }
void GenericMessageBoxSmall::btnNoCallback(engine::Ref* /*sender*/) { message_box::press(this, killed, noCallback); }
