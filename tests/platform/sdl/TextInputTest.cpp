// Typing a line of text in the desktop front end: SDL's text, composition and key events
// through the front end's own event handling, as the frame loop delivers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OffscreenConfig.h"
#include "TempDir.h"
#include "support/RecordingTextDelegate.h"
#include "engine/Engine.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/sdl/SdlTextInput.h"

using namespace corvanta::sdl;
using namespace engine;

namespace {

using Recorder = RecordingTextDelegate;
using Calls = std::vector<std::string>;

// A screen with a Back button, which counts its presses.
class BackApp : public Application {
public:
    int backPresses = 0;
    bool applicationDidFinishLaunching() override {
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
        Scene* scene = Scene::create();
        auto* back = MenuItemImage::create("none.png", "none.png", [this](Ref*) { ++backPresses; });
        back->setBackButton(true);
        scene->addChild(Menu::create(back, nullptr));
        Director::getInstance()->runWithScene(scene);
        return true;
    }
};

class TextInputFrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        frontEnd = std::make_unique<SdlFrontEnd>(offscreenConfig(320, 480, data / "corvanta", data.str()));
        ASSERT_TRUE(frontEnd->start());
        ASSERT_TRUE(frontEnd->launch(app));
        frontEnd->frame(1.0f / 60);
    }
    void TearDown() override { frontEnd.reset(); }

    void begin(const std::string& text, size_t max, TextInputDelegate* delegate) {
        TextInputRequest request;
        request.text = text;
        request.maxCharacters = max;
        request.area = Rect(320, 960, 640, 96);
        Platform::textInput().begin(request, delegate);
    }
    // Queues the events with SDL, then runs them through the front end as its loop does.
    void deliver(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) SDL_PushEvent(&e);
        SDL_Event e;
        while (SDL_PollEvent(&e)) frontEnd->handleEvent(e);
    }
    static SDL_Event text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        return e;
    }
    static SDL_Event composing(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
        return e;
    }
    static SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    TempDir data;
    std::unique_ptr<SdlFrontEnd> frontEnd;
    BackApp app;
};

}  // namespace

TEST_F(TextInputFrontEnd, TypingComposingAndBackspaceReachTheDelegateUntilReturn) {
    EXPECT_FALSE(Platform::textInput().available()) << "offscreen there is no keyboard";
    Recorder d;
    begin("Li", 5, &d);
    EXPECT_TRUE(SDL_IsTextInputActive());
    deliver({text("\xC3\xA9"),                            // é
             composing("ni"), composing("\xE6\x97\xA5"),  // an input method composes 日
             key(SDLK_BACKSPACE),                         // the input method's, not ours
             text("\xE6\x97\xA5"),                        // and chooses it
             key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, KMOD_NONE, 1),  // held: deletes again
             text("a\x01" "bcdef"),                       // control dropped, capped at 5
             key(SDLK_r), key(SDLK_F11),                  // the front end's keys: nothing now
             key(SDLK_KP_ENTER)});
    EXPECT_EQ(d.calls, (Calls{"Li\xC3\xA9", "Li\xC3\xA9 [ni]", "Li\xC3\xA9 [\xE6\x97\xA5]", "Li\xC3\xA9\xE6\x97\xA5",
                              "Li\xC3\xA9", "Li", "Liabc", "accepted Liabc"}));
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(frontEnd->textInput().editing());

    // After the finish nothing more comes, whatever is typed.
    deliver({key(SDLK_BACKSPACE), key(SDLK_RETURN)});
    EXPECT_EQ(d.calls.size(), 8u);
}

TEST_F(TextInputFrontEnd, ALongCompositionComesWholeAndIsFreedWhetherOrNotEditing) {
    // 13 kana, 39 bytes: more than the 32 of a plain editing event. The text is SDL's to
    // free; the sanitizer build sees a leak when it is not.
    const std::string kana =
        "\xE3\x81\x8A\xE3\x81\xAF\xE3\x82\x88\xE3\x81\x86\xE3\x81\x94\xE3\x81\x96\xE3\x81\x84"
        "\xE3\x81\xBE\xE3\x81\x99\xE3\x81\xBF\xE3\x81\xAA\xE3\x81\x95\xE3\x82\x93";
    const auto longComposition = [&] {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING_EXT;
        e.editExt.text = SDL_strdup(kana.c_str());
        return e;
    };
    deliver({longComposition()});  // nobody edits: dropped, and freed
    Recorder d;
    begin("", 24, &d);
    deliver({longComposition()});
    EXPECT_EQ(d.calls, (Calls{" [" + kana + "]"}));
}

TEST_F(TextInputFrontEnd, EscapeCancelsTheEditingAndOnlyThenIsTheGamesBackKey) {
    Recorder d;
    begin("Ada", 24, &d);
    deliver({text("m"), key(SDLK_ESCAPE)});
    frontEnd->frame(1.0f / 60);
    EXPECT_EQ(d.calls, (Calls{"Adam", "cancelled Adam"}));
    EXPECT_EQ(app.backPresses, 0) << "the Escape that cancels is the editing's alone";
    deliver({key(SDLK_ESCAPE)});
    frontEnd->frame(1.0f / 60);
    EXPECT_EQ(app.backPresses, 1) << "the next one is the screen's Back";
    EXPECT_EQ(d.calls.size(), 2u);
}

TEST_F(TextInputFrontEnd, ASecondBeginEndsTheFirstSilentlyAndEndCallsNobody) {
    Recorder first, second;
    begin("one", 24, &first);
    begin("two", 24, &second);
    deliver({text("!"), key(SDLK_RETURN)});
    EXPECT_EQ(first.calls, Calls{});
    EXPECT_EQ(second.calls, (Calls{"two!", "accepted two!"}));

    begin("three", 24, &first);
    Platform::textInput().end();
    deliver({text("x"), key(SDLK_RETURN)});
    EXPECT_EQ(first.calls, Calls{});
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextInputFrontEnd, PasteTakesTheClipboardsFirstLineCapped) {
    // The clipboard needs SDL's video system: its offscreen driver keeps one in memory.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SetClipboardText("Grace\tHopper\nsecond line"), 0) << SDL_GetError();
    Recorder d;
    begin("", 10, &d);
    deliver({key(SDLK_v), key(SDLK_v, KMOD_LCTRL)});
    begin("Dr ", 10, &d);
    deliver({key(SDLK_INSERT), key(SDLK_INSERT, KMOD_RSHIFT), key(SDLK_ESCAPE)});
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(d.calls, (Calls{"GraceHoppe", "Dr GraceHo", "cancelled Dr GraceHo"}));
}

// While a line is edited the keys and the gamepad type into it and move nothing; after
// the editing they are the game's again.
TEST_F(TextInputFrontEnd, KeysAndTheGamepadMoveNothingWhileALineIsEdited) {
    std::vector<Key> heard;
    auto* listener = EventListenerKey::create();
    listener->onKeyPressed = [&](Key k, Event*) {
        heard.push_back(k);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    SDL_Event buttonA{};
    buttonA.type = SDL_CONTROLLERBUTTONDOWN;
    buttonA.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_Event dpadUp = buttonA;
    dpadUp.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
    SDL_Event dpadUpReleased = dpadUp;
    dpadUpReleased.type = SDL_CONTROLLERBUTTONUP;

    Recorder d;
    begin("", 24, &d);
    deliver({key(SDLK_LEFT), key(SDLK_TAB), key(SDLK_SPACE), text(" "), text("x"), buttonA, dpadUp});
    frontEnd->frame(1.0f / 60);
    frontEnd->frame(1.0f / 60);
    EXPECT_EQ(d.calls, (Calls{" ", " x"}));
    EXPECT_TRUE(heard.empty());
    deliver({dpadUpReleased});

    deliver({key(SDLK_RETURN)});  // accepts the line; the gamepad's A is still down
    EXPECT_EQ(d.calls.back(), "accepted  x");
    frontEnd->frame(1.0f / 60);
    deliver({key(SDLK_RIGHT), key(SDLK_TAB, KMOD_LSHIFT), key(SDLK_SPACE)});
    frontEnd->frame(1.0f / 60);
    EXPECT_EQ(heard, (std::vector<Key>{Key::Right, Key::Previous, Key::Confirm}))
        << "buttons held through the editing do not press once it is over";
}
