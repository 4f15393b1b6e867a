/*
 * Holds the state of editing a name between the front end's text input and the owner's hooks.
 * open() starts a session, and text arrives through onTextChanged() and onTextFinished().
 * Accepting stops the typing but leaves the editor open, so the owner can mark it as sending, set
 * a message and resume() with the same text; cancel() and close() end it.
 */
#include "platform/network_kit/NameEditor.h"

#include "engine/platform/Platform.h"
#include "platform/network_kit/NameRule.h"

namespace corvanta::network_kit {

NameEditor::NameEditor(Hooks hooks) : hooks_(std::move(hooks)) {}

// The text input was given `this` to report to, so a running edit must end first.
NameEditor::~NameEditor() { endEditing(); }

void NameEditor::open(const std::string& text, const engine::Rect& area) {
    open_ = true;
    sending_ = false;
    text_ = text;
    composing_.clear();
    message_ = Message::None;
    begin(area);
}

void NameEditor::resume(const engine::Rect& area) {
    if (!open_ || editing_ || sending_) return;
    begin(area);
}

void NameEditor::begin(const engine::Rect& area) {
    engine::TextInputRequest request;
    request.text = text_;
    request.maxCharacters = kLongestName;
    request.area = area;
    // `editing_` is already set, because onTextFinished() ignores calls without it.
    editing_ = true;
    // A front end without typing finishes at once, inside begin().
    engine::Platform::textInput().begin(request, this);
    if (hooks_.changed) hooks_.changed();
}

void NameEditor::accept() {
    if (!open_ || sending_) return;
    endEditing();
    // What was still being composed is not part of the text.
    composing_.clear();
    if (hooks_.accepted) hooks_.accepted(text_);
}

void NameEditor::cancel() {
    if (!open_) return;
    // Closes first, so the hook finds the editor closed and may open it again.
    close();
    if (hooks_.cancelled) hooks_.cancelled();
}

void NameEditor::close() {
    endEditing();
    open_ = false;
    sending_ = false;
    composing_.clear();
    message_ = Message::None;
}

void NameEditor::endEditing() {
    if (!editing_) return;
    // Cleared before end(), so a callback made from inside it is ignored and cannot accept or
    // cancel a second time.
    editing_ = false;
    engine::Platform::textInput().end();
}

void NameEditor::setSending(bool sending) {
    sending_ = sending;
    if (sending) message_ = Message::None;
}

void NameEditor::setMessage(Message message) { message_ = message; }

void NameEditor::onTextChanged(const std::string& text, const std::string& composing) {
    if (!open_ || !editing_) return;
    text_ = text;
    composing_ = composing;
    if (hooks_.changed) hooks_.changed();
}

void NameEditor::onTextFinished(const std::string& text, bool accepted) {
    if (!open_ || !editing_) return;
    editing_ = false;  // the front end has ended it: no end() for it
    text_ = text;
    composing_.clear();
    if (!accepted) {
        // With `editing_` already false, the close() inside does not call end().
        cancel();
        return;
    }
    if (sending_) return;
    if (hooks_.accepted) hooks_.accepted(text_);
}

}  // namespace corvanta::network_kit
