#include "ui/GenericMessageBox.h"

#include <utility>

#include "ui/MessageBoxParts.h"

namespace {
const message_box::Layout kLayout{"pop-bg.png", {400, -400}, {200, -400}};
}

GenericMessageBox* GenericMessageBox::create() { return engine::createAutoreleased<GenericMessageBox>(); }

bool GenericMessageBox::init() {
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

void GenericMessageBox::fullInit(std::string message, std::function<void()> yes, std::function<void()> no,
                                 bool showYes, bool showNo) {
    setMessage(std::move(message));
    assignNoCallback(std::move(no));
    assignYesCallback(std::move(yes));
    initButtons(showYes, showNo);
}

void GenericMessageBox::setMessage(std::string text) { message_box::setMessage(lblMessage, bg, text); }
void GenericMessageBox::initButtons(bool showYes, bool showNo) {
    message_box::initButtons(btnYes, btnNo, showYes, showNo);
}
void GenericMessageBox::assignYesCallback(std::function<void()> callback) { yesCallback = std::move(callback); }
void GenericMessageBox::assignNoCallback(std::function<void()> callback) { noCallback = std::move(callback); }
void GenericMessageBox::show() { message_box::show(this); }
void GenericMessageBox::kill() { message_box::kill(this, killed); }
void GenericMessageBox::btnYesCallback(engine::Ref* /*sender*/) { message_box::press(this, killed, yesCallback); }
void GenericMessageBox::btnNoCallback(engine::Ref* /*sender*/) { message_box::press(this, killed, noCallback); }
