// Editing one line: code-point caps, Backspace, pasted text, and the delegate's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/EditingSession.h"
#include "platform/text/FieldPlacement.h"
#include "platform/text/LineEditing.h"
#include "support/RecordingTextDelegate.h"

using namespace corvanta::text;

TEST(LineEditing, CleanLineKeepsTheFirstLineWithoutControlsOrBrokenBytes) {
    struct Case {
        std::string in, out;
    };
    // Literals are split after a hex escape where the next letter is a hex digit: "\xA8b" would be
    // read as one escape. The last entry passes its length, as a plain literal would end at the
    // NUL.
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  two  words ", "  two  words "},
        {"first\nsecond", "first"},
        {"first\r\nsecond", "first"},
        {"\nsecond", ""},
        {"a\xE2\x80\xA8" "b", "a"},            // U+2028 line separator
        {"a\xC2\x85" "b", "a"},                // U+0085 next line
        {"ta\tb\x01\x7F" "c", "tabc"},         // tab, C0 and DEL dropped
        {"x\xC2\x9B" "y", "xy"},               // a C1 control
        {"ok\xFF\xC3", "ok"},                  // not UTF-8
        {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99"},  // 李小龙
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},  // four bytes, one code point
        {std::string("a\0b", 3), "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanLine(c.in), c.out) << '"' << c.in << '"';
}

TEST(LineEditing, CapsCountCodePointsNotBytes) {
    const std::string kanji = "\xE6\x9D\x8E";  // 李, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80";
    // 3 + 3 + 1 + 4 = 11 bytes, but four code points.
    EXPECT_EQ(codePointCount(kanji + kanji + "a" + emoji), 4u);
    EXPECT_EQ(capCodePoints(kanji + kanji + kanji, 2), kanji + kanji);
    EXPECT_EQ(capCodePoints("abc", 3), "abc");
    EXPECT_EQ(capCodePoints("abc", 0), "");
    // Two of the four places are taken, so the kanji and the emoji go in whole and "cd" is
    // dropped, although the result is 9 bytes long.
    EXPECT_EQ(appendCapped("ab", kanji + emoji + "cd", 4), "ab" + kanji + emoji);
    EXPECT_EQ(appendCapped("abcd", "e", 4), "abcd") << "a full line takes nothing";
    EXPECT_EQ(appendCapped("abcdef", "", 4), "abcd") << "an over-long start is cut";
    EXPECT_EQ(appendCapped("ab", "c\nd", 24), "abc") << "a paste keeps its first line";
}

TEST(LineEditing, BackspaceRemovesOneWholeCodePoint) {
    const std::string kanji = "\xE6\x9D\x8E", emoji = "\xF0\x9F\x98\x80", e = "\xC3\xA9";
    EXPECT_EQ(withoutLastCodePoint("ab"), "a");
    EXPECT_EQ(withoutLastCodePoint("a" + kanji), "a");
    EXPECT_EQ(withoutLastCodePoint(kanji + emoji), kanji);
    EXPECT_EQ(withoutLastCodePoint(e), "");
    EXPECT_EQ(withoutLastCodePoint(emoji), "");
    EXPECT_EQ(withoutLastCodePoint(""), "");
}

namespace {

using Recorder = RecordingTextDelegate;

engine::TextInputRequest request(std::string text, size_t max) {
    engine::TextInputRequest r;
    r.text = std::move(text);
    r.maxCharacters = max;
    return r;
}

using Calls = std::vector<std::string>;

}  // namespace

TEST(EditingSession, ReportsEachChangeOnceAndFinishesOnce) {
    Recorder d;
    EditingSession s;
    // The starting text is cleaned like a paste, so it stops at the line break; begin itself makes
    // no delegate call.
    s.begin(request("Jo\nnot this", 5), &d);
    EXPECT_EQ(s.text(), "Jo");
    s.insert("hn");
    s.insert("");         // nothing changes: no call
    // Composed text is reported in brackets after the line but does not join it. Repeating it is
    // no change, and clearing it reports the bare line again.
    s.compose("ny");
    s.compose("ny");
    s.compose("");
    // "John" leaves one place under the cap of 5, so just the "n" enters.
    s.insert("nyXYZ");    // capped at 5
    s.insert("!");        // full
    s.removeLast();
    // The tab is dropped first and the cap applied after: "AnneMarie" becomes "AnneM".
    s.replace("Anne\tMarie");  // a field's whole value, cleaned and capped
    s.finish(true);
    s.insert("late");     // after the finish: nothing
    s.finish(false);
    EXPECT_EQ(d.calls, (Calls{"John", "John [ny]", "John", "Johnn", "John", "AnneM", "accepted AnneM"}));
    EXPECT_FALSE(s.active());
}

TEST(EditingSession, ASecondBeginEndsTheFirstSilentlyAndADelegateMayBeginAgainWhenFinished) {
    Recorder first, second;
    EditingSession s;
    s.begin(request("a", 24), &first);
    s.begin(request("b", 24), &second);
    s.insert("c");
    // Runs inside finish, so the session has to be done with its old state before it calls the
    // delegate; clearing it afterwards would wipe out the editing begun here.
    second.onFinish = [&] { s.begin(request("again", 24), &first); };
    s.finish(false);
    EXPECT_EQ(first.calls, Calls{});
    EXPECT_EQ(second.calls, (Calls{"bc", "cancelled bc"}));
    EXPECT_TRUE(s.active()) << "the editing begun from the finish call runs";
    EXPECT_EQ(s.text(), "again");
    s.end();
    // Without a delegate no editing starts.
    s.begin(request("x", 24), nullptr);
    EXPECT_FALSE(s.active());
}

TEST(FieldPlacement, SceneAreasBecomeFractionsOfTheViewFromItsTop) {
    // Scene y grows upwards while top is measured downwards, so the field's upper edge counts:
    // 1440 + 96 = 1536, and 1 - 1536 / 1920 = 0.2. Across, 320 / 1280 = 0.25.
    const ViewBox box = fieldInView(engine::Rect(320, 1440, 640, 96), {1280, 1920}, {0, 0});
    EXPECT_FLOAT_EQ(box.left, 0.25f);
    EXPECT_FLOAT_EQ(box.top, 1 - 1536.0f / 1920);
    EXPECT_FLOAT_EQ(box.width, 0.5f);
    EXPECT_FLOAT_EQ(box.height, 0.05f);
    // The view's origin is subtracted first: (420 - 100) / 1280 = 0.25, and the upper edge is 100
    // + 10 - 100 = 10.
    const ViewBox shifted = fieldInView(engine::Rect(420, 100, 10, 10), {1280, 1920}, {100, 100});
    EXPECT_FLOAT_EQ(shifted.left, 0.25f);
    EXPECT_FLOAT_EQ(shifted.top, 1 - 10.0f / 1920);
    // A view without size gives an empty box instead of a division by zero.
    const ViewBox none = fieldInView(engine::Rect(1, 1, 1, 1), {0, 0}, {0, 0});
    EXPECT_EQ(none.width, 0);
}
