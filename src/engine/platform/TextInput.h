#pragma once
// Editing one line of text (a player's name, say). The front end owns the editing itself:
// the keyboard, a phone's on-screen keyboard, an input method for Chinese or Japanese. It
// reports the text as it changes and once more when the player accepts or cancels it.
// Every call returns at once and never throws.
#include <cstddef>
#include <string>

#include "engine/ValueTypes.h"

namespace engine {

struct TextInputRequest {
    std::string text;            // the text to start from
    size_t maxCharacters = 24;   // in Unicode code points; longer input is not taken
    Rect area;                   // where the field is drawn, in the scene's points (origin bottom left)
};

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    // The whole text after each change (typing, deleting, a finished composition). While
    // an input method composes, `composing` holds the part not yet chosen (not in `text`).
    virtual void onTextChanged(const std::string& text, const std::string& composing) = 0;
    // The editing ended: accepted (Return, the keyboard's Done) or not (Escape, closed).
    // No call comes after this one.
    virtual void onTextFinished(const std::string& text, bool accepted) = 0;
};

class TextInput {
public:
    virtual ~TextInput() = default;
    // False where there is no way to type (a headless run). The stand-in that Platform
    // gives then answers begin() at once with a finish that is not accepted.
    virtual bool available() const = 0;
    // Starts editing for `delegate` (not owned; it must outlive the editing or call end()).
    // Call it from a touch's handler: a browser opens its keyboard only within a gesture.
    // A second begin() ends the first editing without a finish call to its delegate.
    virtual void begin(const TextInputRequest& request, TextInputDelegate* delegate) = 0;
    // Ends the editing with no further call to the delegate (its owner goes away).
    virtual void end() = 0;
};

}  // namespace engine
