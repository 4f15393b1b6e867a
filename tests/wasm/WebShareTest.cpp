// The browser's share (WebAppServices::shareText and its page side in WebLibrary.js) on a
// stand-in page (FakeShare.js): the share sheet on a touch screen, the clipboard
// elsewhere or when sharing fails, the copy command where the clipboard is refused, and a
// share the player closes that is no error and copies nothing.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web/WebAppServices.h"

namespace {

using engine::ShareResult;

// Returns the page's recorded calls joined with "|". The page copies the text into the program's
// heap with _malloc, one byte longer than its UTF-8 length for the closing zero, and hands back
// the address as an int; this side then owns that block.
std::string calls() {
    char* text = reinterpret_cast<char*>(EM_ASM_INT({
        var s = globalThis.fakeShare.calls.join("|");
        var size = lengthBytesUTF8(s) + 1;
        var ptr = _malloc(size);
        stringToUTF8(s, ptr, size);
        return ptr;
    }));
    // The copy has to be made before the free, as out may not point into the page's block.
    std::string out(text);
    free(text);
    return out;
}

TEST(WebShareTest, TheShareSheetOnATouchScreenTheClipboardElsewhere) {
    // A "T" in calls stands for the whole shared text; the calls are listed in the order they must
    // happen.
    struct Case {
        const char* name;
        const char* options;  // for fakeShare.setUp
        ShareResult result;
        const char* calls;
    };
    const std::string t = "Corvanta daily puzzle 2027-03-01\n21 moves";
    // NotAllowedError ends as Cancelled just as AbortError does and leaves the clipboard alone,
    // while another error or a throw falls through to it. A clipboard that rejects still shows in
    // the calls before the copy command; one that is absent does not.
    const Case cases[] = {
        {"a phone that shares", R"({"touch":true,"share":"resolve","clipboard":"resolve"})", ShareResult::Shared,
         "share T"},
        {"the player closes the sheet", R"({"touch":true,"share":"AbortError","clipboard":"resolve"})",
         ShareResult::Cancelled, "share T"},
        {"the browser refuses the share", R"({"touch":true,"share":"NotAllowedError","clipboard":"resolve"})",
         ShareResult::Cancelled, "share T"},
        {"the share fails otherwise", R"({"touch":true,"share":"TypeError","clipboard":"resolve"})",
         ShareResult::Copied, "share T|clipboard T"},
        {"the share throws", R"({"touch":true,"share":"throw","clipboard":"resolve"})", ShareResult::Copied,
         "share T|clipboard T"},
        {"a text it cannot share", R"({"touch":true,"share":"resolve","canShare":false,"clipboard":"resolve"})",
         ShareResult::Copied, "clipboard T"},
        {"a desktop browser with the share API", R"({"touch":false,"share":"resolve","clipboard":"resolve"})",
         ShareResult::Copied, "clipboard T"},
        {"a phone without the share API", R"({"touch":true,"share":"none","clipboard":"resolve"})",
         ShareResult::Copied, "clipboard T"},
        {"the clipboard refused, the copy command works",
         R"({"touch":false,"share":"none","clipboard":"reject","command":true})", ShareResult::Copied,
         "clipboard T|command T"},
        {"a page without the clipboard (plain http)", R"({"touch":false,"clipboard":"none","command":true})",
         ShareResult::Copied, "command T"},
        {"nothing works", R"({"touch":false,"clipboard":"reject","command":false})", ShareResult::Unavailable,
         "clipboard T|command T"},
    };
    corvanta::web::WebAppServices app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EM_ASM({ globalThis.fakeShare.setUp(JSON.parse(UTF8ToString($0))); }, c.options);
        // A list, so that a second answer arriving before the check fails the case too.
        std::vector<ShareResult> results;
        app.shareText(t, [&](ShareResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << "answered inside the call";
        // Sleeping hands control back to the browser so that its promises can settle. The wait
        // ends at the first answer or after 50 sleeps of 2 ms, about 100 ms; with no answer the
        // list stays empty and the next check fails.
        for (int i = 0; i < 50 && results.empty(); ++i) emscripten_sleep(2);
        EXPECT_EQ(results, std::vector<ShareResult>{c.result});
        std::string expected = c.calls;
        // The search goes on behind each inserted text, so the text itself is never searched. In
        // "share T|clipboard T" the first T is at 6 and the text has 41 characters, so the search
        // resumes at 47.
        for (size_t at = expected.find('T'); at != std::string::npos; at = expected.find('T', at + t.size())) {
            expected.replace(at, 1, t);
        }
        EXPECT_EQ(calls(), expected);
    }
    // No answer wanted: the page's answer finds nothing to call.
    EM_ASM({ globalThis.fakeShare.setUp({touch: false, clipboard: "resolve"}); });
    app.shareText("unanswered");
    // Without a callback there is nothing to wait for, so the page gets a fixed five sleeps.
    for (int i = 0; i < 5; ++i) emscripten_sleep(2);
    EXPECT_EQ(calls(), "clipboard unanswered");
}

// One app object answers for both pages, so the address has to follow the page at each call; a
// value kept from the first would fail the second check.
TEST(WebShareTest, TheGamesAddressIsThePagesWithoutItsQuery) {
    corvanta::web::WebAppServices app;
    EM_ASM({ globalThis.fakeShare.setUp({protocol: "https:"}); });
    EXPECT_EQ(app.gameAddress(), "https://play.example.org/corvanta/");
    EM_ASM({ globalThis.fakeShare.setUp({protocol: "file:"}); });
    EXPECT_EQ(app.gameAddress(), "");
}

}  // namespace
