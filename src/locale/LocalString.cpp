// The game's texts in Chinese and Japanese, looked up by their English words.
#include "locale/LocalString.h"

#include "engine/platform/Platform.h"

namespace {

struct Row {
    const char* en;
    const char* zh;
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

}  // namespace

std::string LocalString::fromEn(std::string english) {
    const std::string language = engine::Platform::app().getCurrentLanguageCode();
    for (const Row& row : kTable) {
        if (english != row.en) continue;
        if (language == "zh") return row.zh;
        if (language == "ja") return row.ja;
        return english;
    }
    engine::log("Text: \"%s\" was not catered in LocalString", english.c_str());
    return english;
}
