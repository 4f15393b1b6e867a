/*
 * Connects one line of game text editing to an input field of the page. begin starts the session,
 * gives the field a fresh serial and shows it; the page answers through corvanta_web_text_event,
 * which passes each event to pageEvent on the registered instance. session_ holds the text, while
 * serial_ and shown_ track the page's field, and every ending goes through hide.
 */
#include "platform/web/WebTextInput.h"

#include <emscripten.h>

#include "engine/Director.h"
#include "platform/text/FieldPlacement.h"
#include "platform/web/WebBindings.h"

namespace corvanta::web {
namespace {

WebTextInput* gInstance = nullptr;

}  // namespace

WebTextInput::~WebTextInput() {
    end();
    // Cleared only if it is still this object, so a newer registered instance stays reachable.
    if (gInstance == this) gInstance = nullptr;
}

WebTextInput* WebTextInput::instance() { return gInstance; }
void WebTextInput::setInstance(WebTextInput* input) { gInstance = input; }

void WebTextInput::begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) {
    session_.begin(request, delegate);
    if (!session_.active()) {
        // A request the session does not take up still has to remove the field of the editing
        // before it.
        hide();
        return;
    }
    serial_ = nextSerial_++;
    auto* director = engine::Director::getInstance();
    const text::ViewBox box = text::fieldInView(request.area, director->getVisibleSize(), director->getVisibleOrigin());
    cvw_text_input_begin(serial_, session_.text().c_str(), box.left, box.top, box.width, box.height);
    shown_ = true;
}

void WebTextInput::end() {
    session_.end();
    hide();
}

void WebTextInput::hide() {
    // The serial is cleared before the page is told, so an event raised by the removal is ignored;
    // shown_ limits that call to one per shown field.
    serial_ = 0;
    if (!shown_) return;
    shown_ = false;
    cvw_text_input_end();
}

void WebTextInput::finish(bool accepted) {
    // The field goes first: if finishing the session leads to a new begin, the new field is not
    // taken down here.
    hide();
    session_.finish(accepted);
}

void WebTextInput::pageEvent(int serial, PageEvent kind, const std::string& value, const std::string& composing) {
    if (serial == 0 || serial != serial_ || !session_.active()) return;
    switch (kind) {
        case PageEvent::Value:
            // replace may end this editing or start another, hence the second look at the session
            // and serial before touching the field.
            session_.replace(value);
            // The field shows what the game has: over-long or unclean input is trimmed there too.
            if (session_.active() && serial == serial_ && session_.text() != value) {
                cvw_text_input_value(session_.text().c_str());
            }
            break;
        case PageEvent::Composing:
            session_.compose(composing);
            break;
        case PageEvent::Accept:
            // The final text is applied before accepting, in case it differs from the last value
            // reported.
            session_.replace(value);
            if (session_.active() && serial == serial_) finish(true);
            break;
        case PageEvent::Cancel:
            finish(false);
            break;
    }
}

void WebTextInput::layoutChanged(bool shapeChanged) {
    if (session_.active() && shapeChanged) finish(true);
}

bool WebTextInput::cancel() {
    if (!session_.active()) return false;
    finish(false);
    return true;
}

}  // namespace corvanta::web

extern "C" {

// The page's field reports one event (WebLibrary.js): kind as WebTextInput::PageEvent.
EMSCRIPTEN_KEEPALIVE void corvanta_web_text_event(int serial, int kind, const char* value, const char* composing) {
    auto* input = corvanta::web::WebTextInput::instance();
    // The range must grow with PageEvent, or new kinds are dropped here.
    if (!input || kind < 0 || kind > 3) return;
    input->pageEvent(serial, static_cast<corvanta::web::WebTextInput::PageEvent>(kind), value ? value : "",
                     composing ? composing : "");
}

}  // extern "C"
