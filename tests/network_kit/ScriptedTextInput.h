#pragma once
// A front end's text input for the network kit's tests: it records every begin() and
// end(), and the test types and finishes as a player would.
#include <string>
#include <vector>

#include "engine/platform/TextInput.h"

namespace netkittest {

class ScriptedTextInput : public engine::TextInput {
public:
    bool canType = true;
    std::vector<engine::TextInputRequest> begun;
    int ends = 0;

    bool available() const override { return canType; }
    void begin(const engine::TextInputRequest& request, engine::TextInputDelegate* delegate) override {
        begun.push_back(request);
        text_ = request.text;
        delegate_ = delegate;
        if (!canType) finish(false);
    }
    void end() override {
        ++ends;
        delegate_ = nullptr;
    }

    bool editing() const { return delegate_ != nullptr; }
    // The whole text after a change, and the part an input method still composes.
    void type(const std::string& text, const std::string& composing = "") {
        text_ = text;
        if (delegate_) delegate_->onTextChanged(text, composing);
    }
    // Return (accepted) or Escape.
    void finish(bool accepted) {
        engine::TextInputDelegate* delegate = delegate_;
        delegate_ = nullptr;
        if (delegate) delegate->onTextFinished(text_, accepted);
    }

private:
    engine::TextInputDelegate* delegate_ = nullptr;
    std::string text_;
};

}  // namespace netkittest
