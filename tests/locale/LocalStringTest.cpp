/*
 * Checks the text lookup LocalString::fromEn and the title set built by serviceTitles against
 * expected wording held in this code. Each test creates its own EngineTestEnv, sets
 * env.app.language and only then asks for texts, so that the answer follows the language just set.
 * The lines gathered in env.app.logs are the second result: a failed lookup hands back its key,
 * which looks right in English, and only the log gives it away. The service titles are also
 * compared across languages, with the English set as the baseline.
 */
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

// One text in three languages. The English column doubles as the lookup key, so it must match the
// game's key byte for byte, line breaks included.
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
    // The daily puzzle's texts.
    {"Daily puzzle", "每日谜题", "今日のパズル"},
    {"{date} · Done", "{date} · 已完成", "{date} · クリア済み"},
    {"{mon} {day}", "{m}月{day}日", "{m}月{day}日"},
    {"Today", "今天", "今日"},
    {"A puzzle a day", "每日一题", "毎日パズル"},
    {"The same puzzle for everyone, every day.\nA day's world board closes a day later.",
     "每天一道题，所有人都一样。\n每天的排行榜在一天后关闭。", "毎日ひとつ、みんな同じパズル。\nその日のランキングは翌日に締め切ります。"},
    {"Solved in {moves} · fewest {best}", "{moves}步解开 · 最少{best}步", "{moves}手でクリア · 最少{best}手"},
    {"Not solved · fewest {best}", "未解开 · 最少{best}步", "未クリア · 最少{best}手"},
    {"Solved in {moves}", "{moves}步解开", "{moves}手でクリア"},
    {"Not solved", "未解开", "未クリア"},
    {"Streak {streak} · best {best}", "连续{streak}天 · 最长{best}天", "連続{streak}日 · 最長{best}日"},
    {"Solved! {date}", "解开了！{date}", "クリア！{date}"},
    {"{moves} moves", "{moves}步", "{moves}手"},
    {"1 move", "1步", "1手"},
    {"Best possible {best}", "最少可能{best}步", "最少手数{best}手"},
    {"Best possible {best}: perfect!", "最少可能{best}步：完美！", "最少手数{best}手：パーフェクト！"},
    {"World rank {rank} of {players}", "世界排名：{players}人中第{rank}名", "世界ランク：{players}人中{rank}位"},
    {"World rank: waiting to send", "世界排名：等待发送", "世界ランク：送信待ち"},
    {"This day's world board has closed", "这一天的排行榜已关闭", "この日のランキングは締め切りました"},
    {"World rank {rank} of {players}, shared with {tied}", "世界排名：{players}人中第{rank}名（与{tied}人并列）",
     "世界ランク：{players}人中{rank}位（{tied}人と同位）"},
    {"Sent; the world rank is not known yet", "已发送，世界排名尚未知晓", "送信済み・世界ランクはまだ不明"},
    {"A past day: it counts on its own board,\nnot for the streak", "往日的题：计入当天的排行榜，\n不计入连续天数",
     "過去の日：その日のランキングに入り、\n連続記録には数えません"},
    {"A new puzzle comes tomorrow", "明天还有新谜题", "明日も新しいパズルがあります"},
    {"A replay: your first solve counted for the streak,\nyour best counts on the board",
     "重玩：连续天数只算首次解开，\n排行榜取你的最佳成绩", "リプレイ：連続記録は最初のクリアで、\nランキングはベスト記録で数えます"},
    {"Share", "分享", "シェア"},
    {"Shared", "已分享", "シェアしました"},
    {"Copied", "已复制", "コピーしました"},
    {"Sharing is not available here", "此处无法分享", "ここではシェアできません"},
    {"Continue", "继续", "続ける"},
};

// Builds the log line expected for a failed lookup. The text goes in raw, with quotes, percent
// signs and line breaks unescaped, so for "Best\n" the closing quote stands on a new line.
std::string missingLine(const std::string& text) {
    return "Text: \"" + text + "\" was not catered in LocalString";
}

// Looks up each row under six language settings. Only zh and ja have columns of their own; fr, de
// and the empty setting must give the English text, just as en does.
TEST(LocalString, EveryRowInEveryLanguageWithoutALogLine) {
    EngineTestEnv env;
    for (const char* language : {"en", "fr", "de", "zh", "ja", ""}) {
        env.app.language = language;
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(language) + ": " + row.en);
            // A std::string, because comparing the const char* with "zh" would compare addresses
            // rather than characters.
            const std::string lang = language;
            const char* expected = lang == "zh" ? row.zh : lang == "ja" ? row.ja : row.en;
            EXPECT_EQ(LocalString::fromEn(row.en), expected);
        }
    }
    // Where English is expected, the comparison above also passes for a key the table lacks, since
    // a missing key comes back unchanged. This check tells the two apart, and one log line from
    // any language or row fails it.
    EXPECT_TRUE(env.app.logs.empty());
}

// A failed lookup returns its argument as it was and reports it, whichever language is set.
TEST(LocalString, MissingKeysComeBackUnchangedAndAreLoggedOncePerCall) {
    EngineTestEnv env;
    // "Back" is a key, so its variants show that the match is exact: case, leading and trailing
    // spaces and a final line break all count. The empty text is a missing key too. The last entry
    // holds quotes and %s, which must reach both the result and the log as they are.
    const char* missing[] = {"Please Wait", "back", "BACK", "Back ", " Back", "Best\n", "", "100% \"odd\" %s"};
    for (const char* language : {"en", "zh", "ja"}) {
        env.app.language = language;
        for (const char* text : missing) {
            SCOPED_TRACE(std::string(language) + ": [" + text + "]");
            // Cleared for each text, so that the count below covers just the two lookups that
            // follow.
            env.app.logs.clear();
            EXPECT_EQ(LocalString::fromEn(text), text);
            // The second, identical lookup must log again: a key already reported is not
            // remembered or silenced.
            EXPECT_EQ(LocalString::fromEn(text), text);
            // An ASSERT, because the next lines index both entries and must not run on a shorter
            // list.
            ASSERT_EQ(env.app.logs.size(), 2u);
            EXPECT_EQ(env.app.logs[0], missingLine(text));
            EXPECT_EQ(env.app.logs[1], missingLine(text));
        }
    }
}

// Leaderboards and achievements are pairs of an id and a title. The id stays the same in each
// language and the title changes: "taeasy" goes with the Chinese text for EASY.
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

    // The titles are built anew after the switch, and the Chinese set above stays a separate
    // object.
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
    // The placeholder is still in the title here; the number is not filled in by serviceTitles.
    EXPECT_EQ(en.numberedPlayer, "Player %d");
    EXPECT_EQ(en.nameLabel, "Your name");
    EXPECT_EQ(en.changeName, "Change");
    EXPECT_EQ(en.ok, "OK");
    EXPECT_EQ(en.cancel, "Cancel");
    EXPECT_TRUE(env.app.logs.empty());
}

// Every text of the services screens, with what it is for.
std::vector<std::pair<std::string, std::string>> everyText(const ServiceTitles& t) {
    // The order is fixed, so the same index means the same text in two languages. With four
    // leaderboards and five achievements the list has 16 + 1 + 9 = 26 entries. The first of each
    // pair is only a label for failure messages.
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
    // The d of "%d" is a Latin letter and would fail the check for English letters, so it is cut
    // out: "Player %d" becomes "Player ". The npos test matters because erase throws when given a
    // position past the end.
    const size_t at = numbered.find("%d");
    if (at != std::string::npos) numbered.erase(at, 2);
    texts.push_back({"numbered player", numbered});
    // The id serves as the label, so its Latin letters are not checked as part of a text.
    for (const auto& [id, title] : t.leaderboards) texts.push_back({id, title});
    for (const auto& [id, title] : t.achievements) texts.push_back({id, title});
    return texts;
}

TEST(ServiceTitles, UnderChineseAndJapaneseNoTextIsEnglishAndTheGamesOwnStayAsTheTableHasThem) {
    EngineTestEnv env;
    env.app.language = "en";
    // Taken before the language changes, as the baseline for each translated set.
    const auto english = everyText(serviceTitles());
    for (const char* language : {"zh", "ja"}) {
        SCOPED_TRACE(language);
        env.app.language = language;
        const ServiceTitles titles = serviceTitles();
        const auto texts = everyText(titles);
        // Must hold before english[i] is indexed below.
        ASSERT_EQ(texts.size(), english.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& [what, text] = texts[i];
            // Checked separately, because none_of is true for an empty text.
            EXPECT_FALSE(text.empty()) << what;
            // Looks at single bytes. In the default C locale the UTF-8 bytes of Chinese and
            // Japanese characters, all 0x80 or above, are not letters, so only ASCII letters fail.
            // The cast is needed because isalpha is undefined for negative char values.
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                << what << ": " << text;
            EXPECT_NE(text, english[i].second) << what;
        }
        // Two achievements never share a title.
        for (size_t i = 0; i < titles.achievements.size(); ++i)
            for (size_t j = i + 1; j < titles.achievements.size(); ++j)
                EXPECT_NE(titles.achievements[i].second, titles.achievements[j].second);
        // Looked up under the language of this pass, so a title worded differently from the game's
        // own table fails here.
        EXPECT_EQ(titles.close, LocalString::fromEn("Back"));
        EXPECT_EQ(titles.unlockedHeading, LocalString::fromEn("Achievement Unlocked"));
        EXPECT_EQ(titles.leaderboards[2].second, LocalString::fromEn("HARD"));
        // One place for the number, and the three headings apart.
        const std::string& numbered = titles.numberedPlayer;
        // Needed before the next comparison: with no "%d" and no percent sign both searches would
        // give npos and count as equal.
        EXPECT_NE(numbered.find("%d"), std::string::npos);
        // The first "%d" must also be the last percent sign. "%d / %d" would give 0 and 5 and
        // fail.
        EXPECT_EQ(numbered.find("%d"), numbered.rfind("%"));
        EXPECT_NE(titles.deviceHeading, titles.worldHeading);
        EXPECT_NE(titles.deviceHeading, titles.offlineHeading);
        // The rule is the same in every language: 1 to 24, in the hint and the refusal.
        for (const std::string* rule : {&titles.nameHint, &titles.nameRefused}) {
            // Plain ASCII digits are searched for, so full-width digits in a translation would not
            // be found.
            EXPECT_NE(rule->find("1"), std::string::npos) << *rule;
            EXPECT_NE(rule->find("24"), std::string::npos) << *rule;
        }
    }
    // Covers the English baseline, both translated sets and the direct lookups in the loop.
    EXPECT_TRUE(env.app.logs.empty());
}

}  // namespace
