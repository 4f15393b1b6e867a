#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "locale/LocalString.h"
#include "locale/ServiceTitles.h"
#include "support/EngineTestEnv.h"

namespace {

using enginetest::EngineTestEnv;

struct Row {
    const char* en;
    const char* zh;
    const char* ja;
};

// Written out here on its own, so that a changed character in the game's table shows.
const Row kRows[] = {
    {"title-card-b-0.png", "title-card-b-1.png", "title-card-b-2.png"},
    {"Back", "返回", "戻る"},
    {"Swipe to move the large colored piece", "将红色棋子滑向红点", "赤いピース赤い点をスライドさせ"},
    {"Move all colored pieces to\ntheir respective colored dots", "将所有颜色棋子滑向同色的点",
     "同じ色のドットにすべての\nピースをスライドさせ"},
    {"Skip this puzzle and\ngenerate a new one?", "生成新关卡？", "新たなレベルを\n生成します？"},
    {"Earn stars to unlock achievements", "赚取星星，取得成就", "Achievementsを得るために星を獲得"},
    {"Achievement Unlocked", "成就解锁", "ロック解除された功績"},
    {"You can play Corvanta in both Landscape and Portrait mode", "此游戏可以横向或纵向进行",
     "このゲームは、水平方向または\n垂直方向に遊びすることができ"},
    {"Solve each puzzle with minimal moves.\nSee how you do against the rest of the world!",
     "以最小的步数通关吧！", "少なくとも動きとそれぞれの\nパズルを解決してください"},
    {"EASY", "简单", "易い"},
    {"MEDIUM", "中等", "並み"},
    {"HARD", "高难", "難しい"},
    {"V.HARD", "超难", "超難しい"},
    {"Best", "佳绩", "Best"},
    {"Corvanta daily puzzle %s", "Corvanta 每日谜题 %s", "Corvanta デイリーパズル %s"},
    {"Solved in %d moves (best possible %d)", "%d 步完成（最少 %d 步）", "%d手でクリア（最短 %d手）"},
    {"Solved in %d moves", "%d 步完成", "%d手でクリア"},
    {"Streak: 1 day", "连续 1 天", "連続 1日"},
    {"Streak: %d days", "连续 %d 天", "連続 %d日"},
    {"Try again to beat your best score", "请再接再厉！", "もう一度試してみましょう！"},
    {"Congratulations!\nNew Minimum Move!", "恭喜创新佳绩！", "おめでとう！新最良の結果！"},
    {"Can you solve this ?", "您解得开此关吗？", "あなたはこのパズルを\n解くことができますか？"},
    {"Well Done!\nTry Another?", "请再接再厉！", "もう一度試してみましょう！"},
    {"A test of memory, Corvanta style", "Corvanta + 考记忆力！", "あなたの記憶をテストしてください！"},
    {"Symbols", "符号", "記号"},
};

std::string missingLine(const std::string& text) {
    return "Text: \"" + text + "\" was not catered in LocalString";
}

TEST(LocalString, EveryRowInEveryLanguageWithoutALogLine) {
    EngineTestEnv env;
    for (const char* language : {"en", "fr", "de", "zh", "ja", ""}) {
        env.app.language = language;
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(language) + ": " + row.en);
            const std::string lang = language;
            const char* expected = lang == "zh" ? row.zh : lang == "ja" ? row.ja : row.en;
            EXPECT_EQ(LocalString::fromEn(row.en), expected);
        }
    }
    EXPECT_TRUE(env.app.logs.empty());
}

TEST(LocalString, MissingKeysComeBackUnchangedAndAreLoggedOncePerCall) {
    EngineTestEnv env;
    const char* missing[] = {"Please Wait", "back", "BACK", "Back ", " Back", "Best\n", "", "100% \"odd\" %s"};
    for (const char* language : {"en", "zh", "ja"}) {
        env.app.language = language;
        for (const char* text : missing) {
            SCOPED_TRACE(std::string(language) + ": [" + text + "]");
            env.app.logs.clear();
            EXPECT_EQ(LocalString::fromEn(text), text);
            EXPECT_EQ(LocalString::fromEn(text), text);
            ASSERT_EQ(env.app.logs.size(), 2u);
            EXPECT_EQ(env.app.logs[0], missingLine(text));
            EXPECT_EQ(env.app.logs[1], missingLine(text));
        }
    }
}

TEST(ServiceTitles, TranslatedWhereTheGameHasATextAndNothingIsLoggedMissing) {
    EngineTestEnv env;
    env.app.language = "zh";
    const ServiceTitles zh = serviceTitles();
    ASSERT_EQ(zh.leaderboards.size(), 4u);
    EXPECT_EQ(zh.leaderboards[0], (std::pair<std::string, std::string>{"taeasy", "简单"}));
    EXPECT_EQ(zh.leaderboards[3], (std::pair<std::string, std::string>{"tavhard", "超难"}));
    EXPECT_EQ(zh.close, "返回");
    ASSERT_EQ(zh.achievements.size(), 5u);
    EXPECT_EQ(zh.achievements[0].first, "stagemodeclear");
    EXPECT_EQ(zh.achievements[4].first, "endless200");

    env.app.language = "en";
    const ServiceTitles en = serviceTitles();
    EXPECT_EQ(en.leaderboards[1].second, "MEDIUM");
    EXPECT_EQ(en.achievements[1], (std::pair<std::string, std::string>{"endless20", "20 Endless Stars"}));
    EXPECT_EQ(en.achievementsTitle, "Achievements");
    EXPECT_EQ(en.lockedHeading, "Locked");
    EXPECT_EQ(en.noScores, "No scores yet");
    EXPECT_EQ(en.close, "Back");
    EXPECT_EQ(en.deviceHeading, "On this device");
    EXPECT_EQ(en.worldHeading, "World");
    EXPECT_EQ(en.offlineHeading, "Offline: scores on this device");
    EXPECT_EQ(en.youLabel, "You");
    EXPECT_EQ(en.numberedPlayer, "Player %d");
    EXPECT_EQ(en.nameLabel, "Your name");
    EXPECT_EQ(en.changeName, "Change");
    EXPECT_EQ(en.ok, "OK");
    EXPECT_EQ(en.cancel, "Cancel");
    EXPECT_TRUE(env.app.logs.empty());
}

// Every text of the services screens, with what it is for.
std::vector<std::pair<std::string, std::string>> everyText(const ServiceTitles& t) {
    std::vector<std::pair<std::string, std::string>> texts = {{"title", t.achievementsTitle},
                                                              {"unlocked heading", t.unlockedHeading},
                                                              {"locked heading", t.lockedHeading},
                                                              {"no scores", t.noScores},
                                                              {"close", t.close},
                                                              {"device heading", t.deviceHeading},
                                                              {"world heading", t.worldHeading},
                                                              {"offline heading", t.offlineHeading},
                                                              {"you", t.youLabel},
                                                              {"name label", t.nameLabel},
                                                              {"change name", t.changeName},
                                                              {"name hint", t.nameHint},
                                                              {"ok", t.ok},
                                                              {"cancel", t.cancel},
                                                              {"name refused", t.nameRefused},
                                                              {"name unreachable", t.nameUnreachable}};
    // The numbered player without its number's place.
    std::string numbered = t.numberedPlayer;
    const size_t at = numbered.find("%d");
    if (at != std::string::npos) numbered.erase(at, 2);
    texts.push_back({"numbered player", numbered});
    for (const auto& [id, title] : t.leaderboards) texts.push_back({id, title});
    for (const auto& [id, title] : t.achievements) texts.push_back({id, title});
    return texts;
}

TEST(ServiceTitles, UnderChineseAndJapaneseNoTextIsEnglishAndTheGamesOwnStayAsTheTableHasThem) {
    EngineTestEnv env;
    env.app.language = "en";
    const auto english = everyText(serviceTitles());
    for (const char* language : {"zh", "ja"}) {
        SCOPED_TRACE(language);
        env.app.language = language;
        const ServiceTitles titles = serviceTitles();
        const auto texts = everyText(titles);
        ASSERT_EQ(texts.size(), english.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& [what, text] = texts[i];
            EXPECT_FALSE(text.empty()) << what;
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                << what << ": " << text;
            EXPECT_NE(text, english[i].second) << what;
        }
        // Two achievements never share a title.
        for (size_t i = 0; i < titles.achievements.size(); ++i)
            for (size_t j = i + 1; j < titles.achievements.size(); ++j)
                EXPECT_NE(titles.achievements[i].second, titles.achievements[j].second);
        EXPECT_EQ(titles.close, LocalString::fromEn("Back"));
        EXPECT_EQ(titles.unlockedHeading, LocalString::fromEn("Achievement Unlocked"));
        EXPECT_EQ(titles.leaderboards[2].second, LocalString::fromEn("HARD"));
        // One place for the number, and the three headings apart.
        const std::string& numbered = titles.numberedPlayer;
        EXPECT_NE(numbered.find("%d"), std::string::npos);
        EXPECT_EQ(numbered.find("%d"), numbered.rfind("%"));
        EXPECT_NE(titles.deviceHeading, titles.worldHeading);
        EXPECT_NE(titles.deviceHeading, titles.offlineHeading);
        // The rule is the same in every language: 1 to 24, in the hint and the refusal.
        for (const std::string* rule : {&titles.nameHint, &titles.nameRefused}) {
            EXPECT_NE(rule->find("1"), std::string::npos) << *rule;
            EXPECT_NE(rule->find("24"), std::string::npos) << *rule;
        }
    }
    EXPECT_TRUE(env.app.logs.empty());
}

}  // namespace
