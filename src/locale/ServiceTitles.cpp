// The texts of the achievements and leaderboards screens: each leaderboard's and achievement's
// name and the screens' own headings, in the device language.
#include "locale/ServiceTitles.h"

#include "data/GameTables.h"
#include "engine/platform/Platform.h"
#include "locale/LocalString.h"

namespace {

// A text of the services screens that the game's own table does not have, in its three
// languages. Kept apart from that table: LocalString holds the game's texts only.
struct ScreenText {
    // Also the fallback for every language code other than "zh" and "ja", so it must not be null:
    // inDeviceLanguage builds a std::string from it.
    const char* en;
    const char* zh;
    const char* ja;
};

// Chosen by the device language as LocalString chooses: "zh", "ja", else English.
std::string inDeviceLanguage(const ScreenText& text) {
    // Asked anew for each text, so a text follows the language in force at the moment of the call.
    const std::string language = engine::Platform::app().getCurrentLanguageCode();
    if (language == "zh") return text.zh;
    if (language == "ja") return text.ja;
    return text.en;
}

// Wraps the achievement's three names in a temporary ScreenText so that they follow the same
// language choice as the headings. The result is a string of its own and does not refer to the
// temporary.
std::string nameOf(const game_tables::Achievement& achievement) {
    return inDeviceLanguage(ScreenText{achievement.en, achievement.zh, achievement.ja});
}

constexpr ScreenText kAchievements{"Achievements", "成就", "実績"};
constexpr ScreenText kLocked{"Locked", "未解锁", "未解除"};
constexpr ScreenText kNoScores{"No scores yet", "暂无成绩", "まだ記録がありません"};
constexpr ScreenText kOnThisDevice{"On this device", "本机成绩", "この端末の記録"};
constexpr ScreenText kWorld{"World", "全球排名", "世界ランキング"};
constexpr ScreenText kOffline{"Offline: scores on this device", "离线：本机成绩", "オフライン：この端末の記録"};
constexpr ScreenText kYou{"You", "你", "あなた"};
// The %d stays in the string that serviceTitles hands out; the number is put in later by whoever
// shows the row.
constexpr ScreenText kNumberedPlayer{"Player %d", "玩家%d", "プレイヤー%d"};
constexpr ScreenText kNameLabel{"Your name", "你的名字", "あなたの名前"};
constexpr ScreenText kChangeName{"Change", "修改", "変更"};
constexpr ScreenText kNameHint{"1 to 24 letters, digits, spaces and ' - . ·; empty for no name",
                               "1至24个字母、数字、空格或 ' - . ·；留空则不显示名字",
                               "文字・数字・スペースと ' - . ・ で1〜24文字。空欄なら名前なし"};
constexpr ScreenText kOk{"OK", "确定", "決定"};
constexpr ScreenText kCancel{"Cancel", "取消", "キャンセル"};
constexpr ScreenText kNameRefused{"This name cannot be used: 1 to 24 letters, digits, spaces and ' - . ·, please.",
                                  "无法使用这个名字：请用1至24个字母、数字、空格或 ' - . ·。",
                                  "この名前は使えません。文字・数字・スペースと ' - . ・ で1〜24文字にしてください。"};
constexpr ScreenText kNameUnreachable{"The score service could not be reached; your name is unchanged.",
                                      "无法连接成绩服务，名字没有更改。",
                                      "スコアサービスに接続できませんでした。名前は変わっていません。"};
constexpr ScreenText kMoves{"%d moves", "%d步", "%d手"};
constexpr ScreenText kBestPossible{"Best possible: %d moves", "最少可用%d步完成", "最短%d手で解けます"};
// Both numbers keep the same order in the three languages, even where the Japanese moves the word
// to the front, so one order of arguments fits them all.
constexpr ScreenText kStarsProgress{"%d / %d stars", "%d / %d颗星", "星 %d / %d"};
constexpr ScreenText kStagesProgress{"%d / %d stages", "%d / %d关", "%d / %dステージ"};

// Writes a number with a comma between groups of three digits. The sign is taken off first and put
// back at the end, so it is not counted as a digit: -123456 gives "-123,456".
std::string grouped(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Goes from right to left, so an insertion does not shift the places still to come. 1234567
    // gets commas at 4 and then 1, giving "1,234,567"; with three digits the start is 0 and no
    // comma is put in front.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

// Takes the language as an argument instead of asking the platform, so the caller decides which
// one applies. The part about others is left out when `others` is 0 or less.
std::string rankText(const std::string& language, long long rank, long long others) {
    const std::string number = grouped(rank);
    const std::string more = grouped(others);
    if (language == "zh") return "第" + number + "名" + (others > 0 ? "，与另外" + more + "人并列" : "");
    if (language == "ja") return number + "位" + (others > 0 ? "（ほか" + more + "人と同位）" : "");
    // `tens` holds the last two digits, because 11 to 13 take "th" in spite of their last digit:
    // 112 gives 12 and "112th", while 122 gives 22 and "122nd".
    const long long tens = rank % 100, last = rank % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    if (others <= 0) return number + suffix;
    // One other player takes the singular: rank 2 with 1 other reads "2nd, with 1 other".
    return number + suffix + ", with " + more + (others == 1 ? " other" : " others");
}

// Builds the whole set in the language of the moment; after a change of language it has to be
// called again.
ServiceTitles serviceTitles() {
    ServiceTitles t;
    for (const game_tables::TimeAttackBoard& board : game_tables::kTimeAttackBoards) {
        // The label goes through LocalString, so one without a row there is logged and shown in
        // English.
        t.leaderboards.emplace_back(board.board, LocalString::fromEn(board.label));
        t.bestMoves[board.board] = board.fewestMoves;
    }
    for (const game_tables::Achievement& achievement : game_tables::kAchievements) {
        t.achievements.emplace_back(achievement.id, nameOf(achievement));
    }
    t.achievementsTitle = inDeviceLanguage(kAchievements);
    // This heading and the close text have rows in the game's own table, so they are taken from
    // there and not repeated above.
    t.unlockedHeading = LocalString::fromEn("Achievement Unlocked");
    t.lockedHeading = inDeviceLanguage(kLocked);
    t.noScores = inDeviceLanguage(kNoScores);
    t.close = LocalString::fromEn("Back");
    t.deviceHeading = inDeviceLanguage(kOnThisDevice);
    t.worldHeading = inDeviceLanguage(kWorld);
    t.offlineHeading = inDeviceLanguage(kOffline);
    t.youLabel = inDeviceLanguage(kYou);
    t.numberedPlayer = inDeviceLanguage(kNumberedPlayer);
    t.nameLabel = inDeviceLanguage(kNameLabel);
    t.changeName = inDeviceLanguage(kChangeName);
    t.nameHint = inDeviceLanguage(kNameHint);
    t.ok = inDeviceLanguage(kOk);
    t.cancel = inDeviceLanguage(kCancel);
    t.nameRefused = inDeviceLanguage(kNameRefused);
    t.nameUnreachable = inDeviceLanguage(kNameUnreachable);
    const std::string language = engine::Platform::app().getCurrentLanguageCode();
    // The language is captured by value: the function outlives this call, and its ranks stay in
    // the same language as the other texts of the set.
    t.rank = [language](long long rank, long long others) { return rankText(language, rank, others); };
    t.moves = inDeviceLanguage(kMoves);
    t.bestPossible = inDeviceLanguage(kBestPossible);
    const std::string stages = inDeviceLanguage(kStagesProgress);
    const std::string stars = inDeviceLanguage(kStarsProgress);
    for (const game_tables::Achievement& achievement : game_tables::kAchievements) {
        // Refers to one of the two strings fetched before the loop, so the language is not looked
        // up again for each achievement; the goal below keeps its own copy.
        const std::string& progress = achievement.goal == game_tables::Goal::ClearedStages ? stages : stars;
        t.goals[achievement.id] = {achievement.image, achievement.count, progress};
    }
    return t;
}
