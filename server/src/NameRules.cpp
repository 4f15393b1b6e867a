// Display names are judged with ICU: grapheme clusters for their length, character
// properties for what they hold and the spoof checker for the scripts they mix.
#include "NameRules.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace corvanta::scores {

namespace {

// Longer input is refused before it is decoded: a name within the limits is far shorter,
// even written fully decomposed.
constexpr size_t kMaxNameBytes = 1024;

constexpr UChar32 kSpace = 0x20, kZwnj = 0x200C, kZwj = 0x200D;

// The punctuation names hold: apostrophes (O'Brien, O’Brien), hyphens (Jean-Luc), the full
// stop (Jr.) and middle dots (Catalan l·l, ジョン・スミス, U+2027).
constexpr UChar32 kNamePunctuation[] = {0x0027, 0x2019, 0x002D, 0x2010, 0x002E, 0x00B7, 0x30FB, 0x2027};

// What the game shows for a player without a name ("Player %d" and its Chinese and
// Japanese in the game's service titles), case-folded, before the number.
constexpr const char* kNumberedPlayerLabels[] = {"player", "玩家", "プレイヤー"};

void require(UErrorCode status) {
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
}

bool validUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;  // a bad byte, a cut sequence, an overlong form or a surrogate
    }
    return true;
}

// Sizes: at most 24 characters, none of them (nor the whole name) too large once written
// out in compatibility form.
NameFault sizeFault(const icu::UnicodeString& nfc) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    require(status);
    characters->setText(nfc);
    int count = 0, total = 0;
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        if (++count > kMaxNameCharacters) return NameFault::TooLong;
        const icu::UnicodeString character(nfc, start, end - start);
        const icu::UnicodeString written = nfkc->normalize(character, status);
        require(status);
        if (std::max(character.countChar32(), written.countChar32()) > kMaxCharacterCodePoints)
            return NameFault::CharacterTooLarge;
        total += written.countChar32();
    }
    return total > kMaxNameCodePoints ? NameFault::TooLarge : NameFault::None;
}

// Edge stands for the start and the end of the name.
enum class Kind { Letter, Mark, Digit, Space, Punctuation, Joiner, Other, Edge };

Kind kindOf(UChar32 c) {
    if (c == kSpace) return Kind::Space;
    if (c == kZwnj || c == kZwj) return Kind::Joiner;
    if (std::find(std::begin(kNamePunctuation), std::end(kNamePunctuation), c) != std::end(kNamePunctuation))
        return Kind::Punctuation;
    // Before the categories: the Hangul fillers (U+3164, U+FFA0) are letters that show nothing.
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return Kind::Other;
    switch (u_charType(c)) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER: return Kind::Letter;
        case U_NON_SPACING_MARK:
        case U_COMBINING_SPACING_MARK:
        case U_ENCLOSING_MARK: return Kind::Mark;
        case U_DECIMAL_DIGIT_NUMBER: return Kind::Digit;
        default: return Kind::Other;  // symbols, other punctuation and spaces, controls, format characters
    }
}

bool partOfLetter(Kind k) { return k == Kind::Letter || k == Kind::Mark; }
bool partOfWord(Kind k) { return partOfLetter(k) || k == Kind::Digit; }

// What each code point is, and what stands beside it.
NameFault sequenceFault(const icu::UnicodeString& nfc) {
    std::vector<Kind> kinds;
    for (int32_t i = 0; i < nfc.length(); i = nfc.moveIndex32(i, 1)) kinds.push_back(kindOf(nfc.char32At(i)));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Kind before = i > 0 ? kinds[i - 1] : Kind::Edge;
        const Kind after = i + 1 < kinds.size() ? kinds[i + 1] : Kind::Edge;
        switch (kinds[i]) {
            case Kind::Other: return NameFault::NotAllowed;
            case Kind::Mark:
                if (!partOfLetter(before)) return NameFault::NotAllowed;
                break;
            case Kind::Space:
                if (before == Kind::Edge || after == Kind::Edge || before == Kind::Space) return NameFault::Spaces;
                break;
            case Kind::Joiner:
                if (!partOfLetter(before) || after != Kind::Letter) return NameFault::Joiner;
                break;
            case Kind::Punctuation:
                if (before == Kind::Punctuation || (!partOfWord(before) && !partOfWord(after)))
                    return NameFault::Punctuation;
                break;
            default: break;
        }
    }
    return NameFault::None;
}

// ICU's spoof checker: scripts mixed beyond what is moderately restrictive (Latin with
// Cyrillic, say, whose letters pass for each other's; Japanese's Han, kana and Latin are
// fine), digits of two systems, and a mark repeated on one letter.
class ScriptCheck {
public:
    ScriptCheck() {
        UErrorCode status = U_ZERO_ERROR;
        checker_ = uspoof_open(&status);
        require(status);
        uspoof_setChecks(checker_, USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS | USPOOF_INVISIBLE, &status);
        uspoof_setRestrictionLevel(checker_, USPOOF_MODERATELY_RESTRICTIVE);
        if (U_FAILURE(status)) {
            uspoof_close(checker_);
            require(status);
        }
    }
    ~ScriptCheck() { uspoof_close(checker_); }
    ScriptCheck(const ScriptCheck&) = delete;
    ScriptCheck& operator=(const ScriptCheck&) = delete;

    // Checking with one checker from several threads at once is safe.
    NameFault fault(const icu::UnicodeString& nfc) const {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t result = uspoof_check2(checker_, nfc.getBuffer(), nfc.length(), nullptr, &status);
        require(status);
        if (result & USPOOF_INVISIBLE) return NameFault::RepeatedMark;
        if (result != 0) return NameFault::MixedScripts;
        return NameFault::None;
    }

private:
    USpoofChecker* checker_ = nullptr;
};

// "Player 4", "player4", "ＰＬＡＹＥＲ　４", "玩家 4", "ﾌﾟﾚｲﾔｰ4": case, width and
// compatibility forms folded, spaces left out, any number.
bool isNumberedPlayerLabel(const icu::UnicodeString& nfc) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    icu::UnicodeString folded = fold->normalize(nfc, status);
    require(status);
    folded.findAndReplace(icu::UnicodeString(static_cast<UChar32>(kSpace)), icu::UnicodeString());
    for (const char* label : kNumberedPlayerLabels) {
        const icu::UnicodeString prefix = icu::UnicodeString::fromUTF8(label);
        if (!folded.startsWith(prefix) || folded.length() == prefix.length()) continue;
        bool digits = true;
        for (int32_t i = prefix.length(); i < folded.length(); i = folded.moveIndex32(i, 1))
            digits = digits && u_isdigit(folded.char32At(i));
        if (digits) return true;
    }
    return false;
}

}  // namespace

NameVerdict judgeName(const std::string& name) {
    if (name.empty()) return {NameFault::Empty, {}};
    if (name.size() > kMaxNameBytes) return {NameFault::TooLong, {}};
    if (!validUtf8(name)) return {NameFault::NotUtf8, {}};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfcForm = icu::Normalizer2::getNFCInstance(status);
    require(status);
    const icu::UnicodeString nfc = nfcForm->normalize(icu::UnicodeString::fromUTF8(name), status);
    require(status);

    static const ScriptCheck scripts;
    for (NameFault fault : {sizeFault(nfc), sequenceFault(nfc), scripts.fault(nfc)})
        if (fault != NameFault::None) return {fault, {}};
    if (isNumberedPlayerLabel(nfc)) return {NameFault::Reserved, {}};
    NameVerdict accepted;
    nfc.toUTF8String(accepted.name);
    return accepted;
}

std::string nameFaultMessage(NameFault fault) {
    switch (fault) {
        case NameFault::None: return "";
        case NameFault::NotUtf8: return "a name must be valid UTF-8";
        case NameFault::Empty: return "a name has at least one character";
        case NameFault::TooLong: return "a name has at most 24 characters";
        case NameFault::CharacterTooLarge: return "a character of the name holds too many marks or letters";
        case NameFault::TooLarge: return "the name holds too many marks or ligatures for its length";
        case NameFault::NotAllowed:
            return "a name holds only letters with their marks, digits, spaces and the punctuation ' \u2019 - \u2010 . "
                   "\u00b7 \u30fb \u2027";
        case NameFault::Spaces: return "a name has single spaces between its words, none at its start or end";
        case NameFault::Punctuation: return "punctuation in a name stands beside a letter or digit, one mark at a time";
        case NameFault::Joiner: return "a zero-width joiner or non-joiner stands only between letters";
        case NameFault::RepeatedMark: return "the same mark twice on one letter does not show";
        case NameFault::MixedScripts: return "a name cannot mix these scripts or digits: their letters pass for each other";
        case NameFault::Reserved:
            return "a name cannot be \"Player\" (\u73a9\u5bb6, \u30d7\u30ec\u30a4\u30e4\u30fc) and a number: the game "
                   "shows players without a name so";
    }
    return "this name cannot be used";
}

bool validKey(const std::string& key) {
    if (key.size() < 8 || key.size() > 64) return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace corvanta::scores
