#include "locale/ServiceTitles.h"

#include "engine/platform/Platform.h"
#include "locale/LocalString.h"

namespace {

// A text of the services screens that the game's own table does not have, in its three
// languages. Kept apart from that table: LocalString holds the game's texts only.
struct ScreenText {
    const char* en;
    const char* zh;
    const char* ja;
};

// Chosen by the device language as LocalString chooses: "zh", "ja", else English.
std::string inDeviceLanguage(const ScreenText& text) {
    const std::string language = engine::Platform::app().getCurrentLanguageCode();
    if (language == "zh") return text.zh;
    if (language == "ja") return text.ja;
    return text.en;
}

constexpr ScreenText kAchievements{"Achievements", "成就", "実績"};
constexpr ScreenText kLocked{"Locked", "未解锁", "未解除"};
constexpr ScreenText kNoScores{"No scores yet", "暂无成绩", "まだ記録がありません"};
constexpr ScreenText kStagesCleared{"50 Stages Cleared", "通关50个关卡", "50ステージクリア"};
constexpr ScreenText kEndless20{"20 Endless Stars", "无尽模式20颗星", "エンドレスで星20個"};
constexpr ScreenText kEndless50{"50 Endless Stars", "无尽模式50颗星", "エンドレスで星50個"};
constexpr ScreenText kEndless100{"100 Endless Stars", "无尽模式100颗星", "エンドレスで星100個"};
constexpr ScreenText kEndless200{"200 Endless Stars", "无尽模式200颗星", "エンドレスで星200個"};

}  // namespace

ServiceTitles serviceTitles() {
    ServiceTitles t;
    t.leaderboards = {
        {"taeasy", LocalString::fromEn("EASY")},
        {"tamedium", LocalString::fromEn("MEDIUM")},
        {"tahard", LocalString::fromEn("HARD")},
        {"tavhard", LocalString::fromEn("V.HARD")},
    };
    t.achievements = {
        {"stagemodeclear", inDeviceLanguage(kStagesCleared)},
        {"endless20", inDeviceLanguage(kEndless20)},
        {"endless50", inDeviceLanguage(kEndless50)},
        {"endless100", inDeviceLanguage(kEndless100)},
        {"endless200", inDeviceLanguage(kEndless200)},
    };
    t.achievementsTitle = inDeviceLanguage(kAchievements);
    t.unlockedHeading = LocalString::fromEn("Achievement Unlocked");
    t.lockedHeading = inDeviceLanguage(kLocked);
    t.noScores = inDeviceLanguage(kNoScores);
    t.close = LocalString::fromEn("Back");
    return t;
}
