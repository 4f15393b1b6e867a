// The browser's text input with its page side (WebLibrary.js) on a stand-in page
// (FakePage.js): the field laid over the game's field and focused, typing capped and the
// field trimmed, composition, Enter, Escape, blur, and editings that are over.
#include "platform/web/WebTextInput.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "support/RecordingTextDelegate.h"

namespace {

using corvanta::web::WebTextInput;

using Recorder = RecordingTextDelegate;
using Calls = std::vector<std::string>;

// What the page says, as text.
std::string page(const std::string& script) { return emscripten_run_script_string(script.c_str()); }
// The script runs as JavaScript in the page, synchronously, so the handlers of any event it fires
// have finished when this returns.
void run(const std::string& script) { emscripten_run_script(script.c_str()); }

// Each test drives the input from both ends: the game's side through begin(), end() and cancel(),
// the page's side through scripts that change the field and fire its events. The delegate records
// what comes out, and its calls are compared as text.
class WebTextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1280 x 1920 points on the 400 x 600 canvas of the page.
        auto* director = engine::Director::getInstance();
        director->setOpenGLView(engine::GLView::createWithFrameSize("test", 400, 600));
        // The height fixes the scale: 600 / 1920 = 0.3125 pixel a point, and 1280 points then fill
        // the 400 pixels of width exactly.
        director->getOpenGLView()->setDesignResolutionSize(1280, 1920, engine::ResolutionPolicy::FIXED_HEIGHT);
        WebTextInput::setInstance(&input);
    }
    void TearDown() override {
        // A test may leave its editing open, and its local delegate is already gone by now. end()
        // calls no delegate, which cancel() would do, and it has to come before the instance and
        // the view are taken away.
        input.end();
        WebTextInput::setInstance(nullptr);
        engine::Director::getInstance()->reset();
    }
    void begin(const std::string& text, size_t max, engine::TextInputDelegate* delegate) {
        engine::TextInputRequest request;
        request.text = text;
        request.maxCharacters = max;
        request.area = engine::Rect(320, 864, 640, 96);  // a quarter in, 45 % down, 30 px tall
        input.begin(request, delegate);
    }
    // Types into the field as a browser does: the new value, then its input event.
    static void type(const std::string& value) {
        run("var f = fakePage.field(); f.value = '" + value + "'; f.fire('input');");
    }
    // The argument is pasted after the dot, so it can be a method call such as
    // getAttribute('type') as well as a property. String() turns numbers and null into text too.
    static std::string field(const std::string& property) { return page("String(fakePage.field()." + property + ")"); }
    static bool focused() { return page("String(document.activeElement === fakePage.field())") == "true"; }

    WebTextInput input;
};

}  // namespace

TEST_F(WebTextInputTest, BeginLaysAFocusedFieldOverTheGamesField) {
    Recorder d;
    begin("Mei", 24, &d);
    EXPECT_TRUE(focused()) << "focused inside the touch's event";
    EXPECT_EQ(field("value"), "Mei");
    EXPECT_EQ(field("selection"), "3,3") << "the caret at the end";
    EXPECT_EQ(field("style.display"), "block");
    EXPECT_EQ(field("style.left"), "110px");
    EXPECT_EQ(field("style.top"), "320px");
    // 640 points * 0.3125 = 200 px, and 96 points make the 30 px of height below; the font takes
    // 0.7 of that, 21 px.
    EXPECT_EQ(field("style.width"), "200px");
    EXPECT_EQ(field("style.height"), "30px");
    EXPECT_EQ(field("style.fontSize"), "21px");
    EXPECT_EQ(field("type"), "text");
    for (const char* off : {"autocomplete", "autocorrect", "autocapitalize"}) {
        EXPECT_EQ(field(std::string("getAttribute('") + off + "')"), "off") << off;
    }
    EXPECT_EQ(field("getAttribute('spellcheck')"), "false");
    EXPECT_EQ(field("getAttribute('enterkeyhint')"), "done");
    EXPECT_NE(field("style.cssText").find("user-select:text"), std::string::npos)
        << "the page turns selection off; the field needs it to be typed into";

    // A second editing reuses the one field and ends the first without a word.
    Recorder other;
    begin("", 24, &other);
    EXPECT_EQ(page("String(fakePage.inputs())"), "1");
    EXPECT_EQ(field("value"), "");
    EXPECT_TRUE(d.calls.empty());
    EXPECT_TRUE(focused());
}

TEST_F(WebTextInputTest, TypingIsCappedInCodePointsAndTheFieldTrimmedToMatch) {
    Recorder d;
    begin("", 5, &d);
    type("Ann");
    type("Anna\\tBella");                    // a tab pasted in is dropped, the rest capped
    // The emoji is two UTF-16 units in JavaScript but one code point. With a limit of 5, three
    // characters, the emoji and the x remain; counting units would have cut the x as well.
    type("\\u674e\\u5c0f\\u9f99\\ud83d\\ude00xy");  // 李小龙😀 and two more: five code points
    EXPECT_EQ(d.calls, (Calls{"Ann", "AnnaB", "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xF0\x9F\x98\x80x"}));
    EXPECT_EQ(page("fakePage.field().value"), "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99\xF0\x9F\x98\x80x");
    run("var f = fakePage.field(); f.value = 'ab'; f.fire('input');");
    EXPECT_EQ(field("value"), "ab") << "a value within the rules is left as it is";
}

TEST_F(WebTextInputTest, ACompositionIsReportedApartAndCappedOnlyWhenItEnds) {
    Recorder d;
    begin("ab", 4, &d);
    // Each compositionupdate gives one report, with the unfinished text in brackets, and the input
    // events during the composition add none. The value reaches five characters against a limit of
    // 4 and is left alone, since changing the field now would disturb the input method. Key code
    // 229 is what browsers send for a key the input method handles.
    run("var f = fakePage.field(); f.fire('compositionstart');"
        "f.fire('compositionupdate', {data: 'ni'}); f.value = 'abni'; f.fire('input', {isComposing: true});"
        "f.fire('compositionupdate', {data: 'nih'}); f.value = 'abnih'; f.fire('input', {isComposing: true});"
        "f.fire('keydown', {key: 'Enter', isComposing: true, keyCode: 229});");
    EXPECT_EQ(field("value"), "abnih") << "not trimmed while composing";
    // Five characters are cut to four here. Two events follow each other with the same text, yet
    // only one report is expected.
    run("var f = fakePage.field(); f.value = 'ab\\u4f60\\u597d\\u554a'; f.fire('compositionend');"
        "f.fire('input');");
    EXPECT_EQ(d.calls, (Calls{"ab [ni]", "ab [nih]", "ab\xE4\xBD\xA0\xE5\xA5\xBD"}))
        << "Enter chose the characters: it did not accept; the end capped them";
    EXPECT_EQ(field("value"), "ab\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_TRUE(focused());
}

TEST_F(WebTextInputTest, EnterAcceptsEscapeCancelsBlurAcceptsAndEachHidesTheField) {
    struct Case {
        const char* script;
        const char* finish;
        bool prevented;
    };
    // blur() returns nothing, so the comma expression yields an empty object to read
    // defaultPrevented from; that case has no default to prevent and its result is not checked.
    const Case cases[] = {
        {"fakePage.field().fire('keydown', {key: 'Enter'})", "accepted Zoe", true},
        {"fakePage.field().fire('keydown', {key: 'Escape'})", "cancelled Zoe", true},
        {"(fakePage.field().blur(), {})", "accepted Zoe", false},
    };
    for (const Case& c : cases) {
        Recorder d;
        begin("Zo", 24, &d);
        type("Zoe");
        // Reading the flag also fires the event, so the script must run only once in each round.
        const std::string prevented = page("String(" + std::string(c.script) + ".defaultPrevented)");
        if (c.prevented) EXPECT_EQ(prevented, "true") << c.script;
        EXPECT_EQ(d.calls, (Calls{"Zoe", c.finish})) << c.script;
        EXPECT_EQ(field("style.display"), "none") << c.script;
        EXPECT_EQ(page("String(document.activeElement === fakePage.canvas)"), "true") << "the canvas has the focus back";
        // Hiding the field and giving the focus back can raise a blur as well, so the count of two
        // also shows that one finish does not bring on another.
        type("late");
        run("fakePage.field().fire('keydown', {key: 'Enter'})");
        EXPECT_EQ(d.calls.size(), 2u) << "nothing after the finish: " << c.script;
    }
}

TEST_F(WebTextInputTest, EndBackAndANewShapeOfTheViewEndTheEditing) {
    Recorder d;
    begin("Kai", 24, &d);
    input.end();
    EXPECT_EQ(field("style.display"), "none");
    EXPECT_TRUE(d.calls.empty()) << "end() calls nobody, and the blur it makes is no accept";

    begin("Kai", 24, &d);
    EXPECT_TRUE(input.cancel()) << "the browser's back cancels";
    EXPECT_FALSE(input.cancel()) << "and then has nothing to cancel";

    begin("Kai", 24, &d);
    input.layoutChanged(false);
    EXPECT_TRUE(input.editing()) << "the same shape: the field stays";
    // Unlike the browser's back, a new shape keeps what was typed: the editing ends as accepted.
    // The list below therefore holds one call from cancel() and one from here, and none from the
    // end() at the start.
    input.layoutChanged(true);
    EXPECT_EQ(d.calls, (Calls{"cancelled Kai", "accepted Kai"}));
    EXPECT_FALSE(focused());
}
