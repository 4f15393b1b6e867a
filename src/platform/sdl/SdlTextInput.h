#pragma once
// Typing a line of text on the desktop: SDL's text input (the keyboard layout and the
// system's input method), Backspace, Return or keypad Enter to accept, Escape to cancel,
// Ctrl+V or Shift+Insert to paste the clipboard's first line. While an editing runs, the
// front end gives it every keyboard event first; keys it does not use do nothing else.
#include <SDL.h>

#include <functional>

#include "engine/platform/TextInput.h"
#include "platform/text/EditingSession.h"

namespace corvanta::sdl {

class SdlTextInput : public engine::TextInput {
public:
    // `fieldToWindow` maps a field's scene area to window coordinates for the input
    // method's candidate window; `hasKeyboard` is false for an offscreen run.
    SdlTextInput(std::function<SDL_Rect(const engine::Rect&)> fieldToWindow, bool hasKeyboard);
    ~SdlTextInput() override;

    bool available() const override { return hasKeyboard_; }
    void begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) override;
    void end() override;

    bool editing() const { return session_.active(); }
    // True when the event was the editing's (keys, text, composition): the front end
    // then does nothing more with it.
    bool handleEvent(const SDL_Event& event);
    // The window changed size: the input method's window follows the field.
    void relayout();

private:
    bool handleKey(const SDL_KeyboardEvent& key);
    void paste();
    void stop();

    std::function<SDL_Rect(const engine::Rect&)> fieldToWindow_;
    bool hasKeyboard_;
    text::EditingSession session_;
    engine::Rect area_;
};

}  // namespace corvanta::sdl
