// Device language from the locale environment and the --lang override.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/sdl/SdlAppServices.h"

using corvanta::sdl::SdlAppServices;

namespace {

// Sets the locale variables for one case and puts the old values back afterwards.
class LocaleEnv {
public:
    // A variable that values leaves out is unset rather than left alone, so the locale of the
    // machine running the test cannot leak into a case. Variables that had no value before get no
    // entry in saved_, which is how the destructor knows to unset them again instead of setting
    // them to an empty string.
    explicit LocaleEnv(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // The text is copied because the setenv or unsetenv below may invalidate the pointer
            // from getenv.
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
        // Lives for one pass of the loop, so the old values are back before the next case is set
        // up.
        LocaleEnv env(c.env);
        EXPECT_EQ(SdlAppServices::languageFromEnvironment(), c.expected);
        EXPECT_EQ(SdlAppServices().getCurrentLanguageCode(), c.expected);
    }
    LocaleEnv env(std::map<std::string, std::string>{{"LANG", "zh_CN.UTF-8"}});
    // LANG still says Chinese here, so "ja" can only come from the constructor argument, which
    // wins over the environment.
    EXPECT_EQ(SdlAppServices("ja").getCurrentLanguageCode(), "ja");
}

TEST(AppServices, OnlyWebAddressesAreOpened) {
    SdlAppServices app;
    EXPECT_FALSE(app.openURL("file:///etc/passwd"));
    EXPECT_FALSE(app.openURL("; rm -rf ~"));
    EXPECT_FALSE(app.openURL(""));
}
