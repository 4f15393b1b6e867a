// Device language from the locale environment and the --lang override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "TempDir.h"
#include "platform/sdl/ResourceFiles.h"
#include "platform/sdl/SdlAppServices.h"

#include <SDL.h>

using corvanta::sdl::SdlAppServices;

namespace {

// Sets the locale variables for one case and puts the old values back afterwards.
class LocaleEnv {
public:
    explicit LocaleEnv(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            if (old) saved_[name] = old;
            auto it = values.find(name);
            if (it == values.end()) unsetenv(name); else setenv(name, it->second.c_str(), 1);
        }
    }
    ~LocaleEnv() {
        for (const char* name : kNames) {
            auto it = saved_.find(name);
            if (it == saved_.end()) unsetenv(name); else setenv(name, it->second.c_str(), 1);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> saved_;
};

}  // namespace

TEST(AppServices, LanguageComesFromTheFirstLocaleVariableThatNamesOne) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "de"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C.UTF-8"}}, "ja"},  // "C" names no language
        {{{"LANGUAGE", "zh_TW:en"}, {"LANG", "ja_JP"}}, "zh"},
        {{{"LANGUAGE", ""}, {"LANG", "POSIX"}}, "en"},
        {{{"LANG", "FR"}}, "fr"},
        {{{"LANG", "eng"}}, "en"},  // not a two-letter code: the default
    };
    for (const Case& c : cases) {
        LocaleEnv env(c.env);
        EXPECT_EQ(SdlAppServices::languageFromEnvironment(), c.expected);
        EXPECT_EQ(SdlAppServices().getCurrentLanguageCode(), c.expected);
    }
    LocaleEnv env(std::map<std::string, std::string>{{"LANG", "zh_CN.UTF-8"}});
    EXPECT_EQ(SdlAppServices("ja").getCurrentLanguageCode(), "ja");
}

TEST(AppServices, OnlyWebAddressesAreOpened) {
    SdlAppServices app;
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    EXPECT_FALSE(app.openURL("; rm -rf ~"));
    EXPECT_FALSE(app.openURL(""));
}

// The game's own pages open as file:// addresses; nothing else on the disk does.
TEST(AppServices, LocalPagesOnlyFromThePackage) {
    TempDir root;
    std::filesystem::create_directories(root.path() / "res" / "sub dir");
    for (const char* f : {"res/about.html", "res/sub dir/page.html", "res/notes.txt", "outside.html"}) {
        std::ofstream(root / f) << "<html></html>";
    }
    std::filesystem::create_symlink(root / "outside.html", root / "res/link.html");
    const std::string res = std::filesystem::canonical(root.path() / "res").string();
    const std::string out = std::filesystem::canonical(root.path()).string();

    SdlAppServices app;
    EXPECT_FALSE(app.isAllowedLocalPage("file://" + res + "/about.html"));  // nothing allowed yet
    app.allowLocalPages(root / "res");
    EXPECT_TRUE(app.isAllowedLocalPage("file://" + res + "/about.html"));
    EXPECT_TRUE(app.isAllowedLocalPage("file://" + res + "/sub%20dir/page.html"));
    for (const std::string& bad : std::vector<std::string>{
             "file://" + res + "/notes.txt",                // not a page
             "file://" + out + "/outside.html",             // outside the package
             "file://" + res + "/../outside.html",          // climbs out
             "file://" + res + "/%2e%2e/outside.html",      // climbs out, encoded
             "file://" + res + "/link.html",                // a link to outside
             "file://" + res + "/missing.html",             //
             "file://" + res + "/about.html%00.txt",        // an encoded NUL
             "file://" + res + "/about%2",                  // a broken escape
             "file://about.html", "file:///etc/passwd", "about.html"}) {
        EXPECT_FALSE(app.isAllowedLocalPage(bad)) << bad;
    }

    // The packaged file's path, as ResourceFiles gives it, is what the game opens.
    corvanta::sdl::ResourceFiles files(root / "res");
    EXPECT_EQ(files.absolutePath("about.html"), res + "/about.html");
    EXPECT_EQ(files.absolutePath("notes.txt"), res + "/notes.txt");
    EXPECT_EQ(files.absolutePath("missing.html"), "");
    EXPECT_EQ(files.absolutePath("../outside.html"), "");
}

// The desktop shares by copying: the text is on the clipboard, whole (lines and non-Latin
// script kept), and the answer says so at once; without a video system to hold a
// clipboard it says the text could not go anywhere, with a log line, and nothing breaks.
TEST(AppServicesShare, ATextGoesOnTheClipboardAndTheAnswerSaysCopied) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlAppServices app;
    const std::string text = "Corvanta 每日谜题 2027-03-01\n21 moves\nhttps://example.org/corvanta/";
    std::vector<engine::ShareResult> results;
    app.shareText(text, [&](engine::ShareResult r) { results.push_back(r); });
    EXPECT_EQ(results, std::vector<engine::ShareResult>{engine::ShareResult::Copied});
    char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::string(copied), text);
    SDL_free(copied);
    app.shareText("without anyone asking");  // no answer wanted: fine too
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    app.shareText(text, [&](engine::ShareResult r) { results.push_back(r); });
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], engine::ShareResult::Unavailable);
}
