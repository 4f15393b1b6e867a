// The game's texts in Chinese and Japanese, looked up by their English words.
#include "locale/LocalString.h"

#include "engine/platform/Platform.h"

namespace {

// Translates by a linear search through one constant table, whose rows hold a text in English,
// Chinese and Japanese, with the English as the key. fromEn asks the platform for the device
// language on each call, finds the row whose English equals its argument and returns that row's
// text for the language. Nothing is cached or changed, so no call depends on an earlier one.
// Placeholders such as %d or {moves} come back unfilled, for the caller to replace.
struct Row {
    // Rewording a key here without the text passed to fromEn makes that lookup miss, and Chinese
    // and Japanese players then see English.
    const char* en;
    // The %d placeholders keep the English order, since printf-style arguments are matched by
    // position. Named ones may move: the world rank text has {players} before {rank} here.
    const char* zh;
    // A translation may use another placeholder name than its key: the date row has {mon} in
    // English but {m} in Chinese and Japanese.
    const char* ja;
};

// Searched in this order. The first row is the title card's image name, not a text.
constexpr Row kTable[] = {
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
    {"Fewest", "最少", "最短"},
    {"Making today's puzzle…", "正在生成今日谜题…", "今日のパズルを作成中…"},
    {"Making the day's puzzle…", "正在生成当日谜题…", "この日のパズルを作成中…"},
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
    // The daily puzzle. "{name}" stands for a number or a date put in by the screen.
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

}  // namespace

// The first matching row wins, so a second row with the same English would never be reached. The
// image name goes the same way as a text: "title-card-b-0.png" gives "title-card-b-1.png" for
// "zh".
std::string LocalString::fromEn(std::string english) {
    const std::string language = engine::Platform::app().getCurrentLanguageCode();
    for (const Row& row : kTable) {
        if (english != row.en) continue;
        if (language == "zh") return row.zh;
        if (language == "ja") return row.ja;
        // A known text in any other language ends here without a log line, which is why a text
        // needs its row even on an English device.
        return english;
    }
    // Reached when no row matched, whatever the language. The text is passed as an argument, not
    // as the format, so a % in it is printed as it stands.
    engine::log("Text: \"%s\" was not catered in LocalString", english.c_str());
    return english;
}
