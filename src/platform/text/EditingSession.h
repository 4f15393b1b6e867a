#pragma once
// One editing of a line of text as both front ends run it: the text so far, the part an
// input method is composing, and the calls to the delegate. The front end turns its keys
// and page events into these calls and does the rest (keyboards, input fields).
//
// A delegate may begin or end an editing from inside its own calls: the session never
// touches its state after calling out.
#include <cstddef>
#include <string>

#include "engine/platform/TextInput.h"

namespace corvanta::text {

class EditingSession {
public:
    // Starts editing from the request's text (cleaned and capped); an editing in progress
    // ends silently. A null delegate starts nothing.
    void begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate);
    bool active() const { return delegate_ != nullptr; }
    const std::string& text() const { return text_; }
    const std::string& composing() const { return composing_; }
    size_t maxCharacters() const { return max_; }

    // Typed or pasted text at the end, as much as fits; any composition is over.
    void insert(const std::string& typed);
    // What the input method is composing now (empty: nothing any more).
    void compose(const std::string& part);
    // Backspace: the last code point goes.
    void removeLast();
    // The whole text as an input field now holds it (cleaned and capped), composition over.
    void replace(const std::string& whole);
    // Ends the editing with its finish call.
    void finish(bool accepted);
    // Ends the editing without a call.
    void end();

private:
    void update(std::string text, std::string composing);

    engine::TextInputDelegate* delegate_ = nullptr;
    std::string text_, composing_;
    size_t max_ = 0;
};

}  // namespace corvanta::text
