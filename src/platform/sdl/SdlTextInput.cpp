/*
 * Feeds SDL text and key events into a text session and keeps SDL's text input switched on only
 * while one is wanted. begin opens the session and places the input area, handleEvent passes on
 * typed, composed and pasted text, and Return, Escape or end closes it.
 */
#include "platform/sdl/SdlTextInput.h"

#include <string>
#include <utility>

namespace corvanta::sdl {

SdlTextInput::SdlTextInput(std::function<SDL_Rect(const engine::Rect&)> fieldToWindow, bool hasKeyboard)
    : fieldToWindow_(std::move(fieldToWindow)), hasKeyboard_(hasKeyboard) {
    // SDL starts text input with its video system: no input method pops up while playing.
    SDL_StopTextInput();
}

SdlTextInput::~SdlTextInput() { end(); }

void SdlTextInput::begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) {
    session_.begin(request, delegate);
    // The session may be inactive after begin; SDL's text input, perhaps still on from an earlier
    // field, is then switched off.
    if (!session_.active()) {
        stop();
        return;
    }
    area_ = request.area;
    SDL_StartTextInput();
    relayout();
}

void SdlTextInput::end() {
    session_.end();
    stop();
}

void SdlTextInput::stop() {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

// Works from the stored area_, so it can be called again whenever the mapping from field to window
// changes. It does nothing without a session or a mapping function.
void SdlTextInput::relayout() {
    if (!session_.active() || !fieldToWindow_) return;
    SDL_Rect rect = fieldToWindow_(area_);
    SDL_SetTextInputRect(&rect);
}

// True means the event is used up. During a session that covers all key presses and releases, even
// keys with no effect here, so they do not reach other handlers that respect the result.
bool SdlTextInput::handleEvent(const SDL_Event& event) {
    if (!session_.active()) return false;
    switch (event.type) {
        case SDL_TEXTINPUT:
            session_.insert(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            session_.compose(event.edit.text);
            return true;
        case SDL_TEXTEDITING_EXT:  // its text is freed by the caller
            session_.compose(event.editExt.text ? event.editExt.text : "");
            return true;
        case SDL_KEYDOWN:
            return handleKey(event.key);
        case SDL_KEYUP:
            return true;
        default:
            return false;
    }
}

bool SdlTextInput::handleKey(const SDL_KeyboardEvent& key) {
    // While an input method composes, its keys are its own.
    if (!session_.composing().empty()) return true;
    const SDL_Keymod mods = static_cast<SDL_Keymod>(key.keysym.mod);
    switch (key.keysym.sym) {
        case SDLK_BACKSPACE:
            session_.removeLast();  // held down, it goes on deleting
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Repeats are ignored, so a key held down does not finish the session again and again.
            if (key.repeat) break;
            // Input is stopped before finish, so if finish leads to a new begin, this branch does
            // not switch that input off.
            stop();
            session_.finish(true);
            break;
        case SDLK_ESCAPE:
            if (key.repeat) break;
            stop();
            session_.finish(false);
            break;
        case SDLK_v:
            if (mods & KMOD_CTRL) paste();
            break;
        case SDLK_INSERT:
            if (mods & KMOD_SHIFT) paste();
            break;
        default:
            break;
    }
    return true;
}

// SDL hands over the clipboard text as memory the caller must free, so it is copied and released
// before the insert.
void SdlTextInput::paste() {
    if (!SDL_HasClipboardText()) return;
    char* clip = SDL_GetClipboardText();
    if (!clip) return;
    const std::string text(clip);
    SDL_free(clip);
    session_.insert(text);
}

}  // namespace corvanta::sdl
