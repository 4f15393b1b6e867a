#pragma once
// Typing a line of text in the browser: one <input> of the page, laid over the field and
// focused at once (begin() runs inside the touch's own page event, and phones open their
// keyboard only there). The page reports typing, input-method composition, Enter, Escape
// and the field losing focus (the keyboard closed, a tap elsewhere: accepted); the rules of
// the line (code-point cap, no control characters) are applied here and the field's value
// trimmed to match.
#include <string>

#include "engine/platform/TextInput.h"
#include "platform/text/EditingSession.h"

namespace corvanta::web {

class WebTextInput : public engine::TextInput {
public:
    // What the page reports (corvanta_web_text_event).
    enum class PageEvent { Value = 0, Composing = 1, Accept = 2, Cancel = 3 };

    ~WebTextInput() override;

    bool available() const override { return true; }
    void begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) override;
    void end() override;

    bool editing() const { return session_.active(); }
    // One event of the field numbered `serial`; those of an editing already over are ignored.
    void pageEvent(int serial, PageEvent kind, const std::string& value, const std::string& composing);
    // The page was laid out again. A new shape of the view moves the game's field, so the
    // editing ends (accepted, as when the keyboard closes); otherwise the page keeps the
    // element over the field.
    void layoutChanged(bool shapeChanged);
    // The browser's back: cancels the editing; false when there was none.
    bool cancel();

    // The one text input of the page (set by the front end), or null.
    static WebTextInput* instance();
    static void setInstance(WebTextInput* input);

private:
    void finish(bool accepted);
    void hide();

    text::EditingSession session_;
    int serial_ = 0;
    int nextSerial_ = 1;
    bool shown_ = false;
};

}  // namespace corvanta::web
