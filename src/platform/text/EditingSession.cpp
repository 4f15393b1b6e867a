#include "platform/text/EditingSession.h"

#include <utility>

#include "platform/text/LineEditing.h"

namespace corvanta::text {

void EditingSession::begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) {
    end();
    if (!delegate) return;
    max_ = request.maxCharacters;
    text_ = capCodePoints(cleanLine(request.text), max_);
    delegate_ = delegate;
}

void EditingSession::insert(const std::string& typed) {
    if (!active()) return;
    update(appendCapped(text_, typed, max_), {});
}

void EditingSession::compose(const std::string& part) {
    if (!active()) return;
    update(text_, cleanLine(part));
}

void EditingSession::removeLast() {
    if (!active()) return;
    update(withoutLastCodePoint(text_), composing_);
}

void EditingSession::replace(const std::string& whole) {
    if (!active()) return;
    update(capCodePoints(cleanLine(whole), max_), {});
}

void EditingSession::update(std::string text, std::string composing) {
    if (text == text_ && composing == composing_) return;
    text_ = std::move(text);
    composing_ = std::move(composing);
    delegate_->onTextChanged(text_, composing_);
}

void EditingSession::finish(bool accepted) {
    if (!active()) return;
    engine::TextInputDelegate* delegate = delegate_;
    const std::string text = text_;
    end();
    delegate->onTextFinished(text, accepted);
}

void EditingSession::end() {
    delegate_ = nullptr;
    text_.clear();
    composing_.clear();
}

}  // namespace corvanta::text
