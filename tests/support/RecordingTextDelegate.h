#pragma once
// A text input's delegate that writes its calls down as lines: "text" or "text [composing]"
// for a change, "accepted text" or "cancelled text" for the finish (after which `onFinish`
// runs, if set: a delegate may begin editing again from there).
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/TextInput.h"

struct RecordingTextDelegate : engine::TextInputDelegate {
    std::vector<std::string> calls;
    std::function<void()> onFinish;

    void onTextChanged(const std::string& text, const std::string& composing) override {
        calls.push_back(composing.empty() ? text : text + " [" + composing + "]");
    }
    void onTextFinished(const std::string& text, bool accepted) override {
        calls.push_back(std::string(accepted ? "accepted " : "cancelled ") + text);
        if (onFinish) onFinish();
    }
};
