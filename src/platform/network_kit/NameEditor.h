#pragma once
// The editing of the player's name on the leaderboard screen: the text of the field, the
// part an input method composes, whether the front end is editing, and what the screen
// says about the last attempt. It is the front end's TextInputDelegate; what the player
// does reaches the kit through its hooks, and every change through `changed`.
#include <functional>
#include <string>

#include "engine/platform/TextInput.h"

namespace corvanta::network_kit {

class NameEditor : public engine::TextInputDelegate {
public:
    enum class Message { None, Refused, Unreachable };
    struct Hooks {
        std::function<void()> changed;                    // draw the field again
        std::function<void(const std::string&)> accepted;  // OK, or the keyboard's Done
        std::function<void()> cancelled;                  // Cancel, or the editing ended without Done
    };

    explicit NameEditor(Hooks hooks);
    ~NameEditor() override;  // ends the front end's editing
    NameEditor(const NameEditor&) = delete;
    NameEditor& operator=(const NameEditor&) = delete;

    bool isOpen() const { return open_; }
    bool isEditing() const { return editing_; }  // the front end edits the text
    bool isSending() const { return sending_; }
    const std::string& text() const { return text_; }
    const std::string& composing() const { return composing_; }
    Message message() const { return message_; }

    // Opens the field on `text` and starts the front end's editing of it in `area` (scene
    // points). Call it from a tap's touch handler: a browser opens its keyboard only there.
    void open(const std::string& text, const engine::Rect& area);
    // Starts the front end's editing again on the open field (a tap on it).
    void resume(const engine::Rect& area);
    // OK: the editing ends and the text goes to `accepted`. Nothing while sending.
    void accept();
    // Cancel: the editing ends, the field closes and `cancelled` runs.
    void cancel();
    // Closes the field and ends the editing, with no hook (the screen went away, or the
    // name was taken).
    void close();

    // While an answer is awaited OK does nothing.
    void setSending(bool sending);
    void setMessage(Message message);

    // engine::TextInputDelegate
    void onTextChanged(const std::string& text, const std::string& composing) override;
    void onTextFinished(const std::string& text, bool accepted) override;

private:
    void begin(const engine::Rect& area);
    void endEditing();

    Hooks hooks_;
    bool open_ = false;
    bool editing_ = false;
    bool sending_ = false;
    std::string text_, composing_;
    Message message_ = Message::None;
};

}  // namespace corvanta::network_kit
