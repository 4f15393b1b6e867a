#pragma once
// The rules for display names and idempotency keys.
#include <string>

namespace corvanta::scores {

// A name is 1 to 24 user-perceived characters (grapheme clusters).
inline constexpr int kMaxNameCharacters = 24;
// Code points one character, and the whole name, may hold once ligatures and other
// compatibility characters are written out (NFKC): a stack of marks or a ligature of a
// whole phrase (U+FDFA) counts for what it shows.
inline constexpr int kMaxCharacterCodePoints = 10;
inline constexpr int kMaxNameCodePoints = 72;

enum class NameFault {
    None,
    NotUtf8,
    Empty,
    TooLong,             // more than 24 characters
    CharacterTooLarge,   // one character holds more than kMaxCharacterCodePoints
    TooLarge,            // the name holds more than kMaxNameCodePoints
    NotAllowed,          // not a letter, mark on a letter, digit, space or name punctuation
    Spaces,              // a space at the start or the end, or two in a row
    Punctuation,         // punctuation away from letters and digits, or two marks in a row
    Joiner,              // a zero-width joiner or non-joiner that is not between letters
    RepeatedMark,        // the same mark twice on one letter (it does not show)
    MixedScripts,        // scripts that are not written together, or digits of two systems
    Reserved,            // the label the game shows for a player without a name
};

struct NameVerdict {
    NameFault fault = NameFault::None;
    std::string name;  // when accepted: the name in NFC, as it is stored and shown
};

// Judges a display name: valid UTF-8; after NFC, 1 to 24 characters of letters with their
// marks, digits, single spaces between words and the punctuation names use (' ’ - ‐ . ·
// ・ ‧) beside letters; ZWNJ and ZWJ only between letters; nothing default-ignorable;
// ICU's moderately restrictive mix of scripts; not "Player N" in any of the game's
// languages.
NameVerdict judgeName(const std::string& name);

// Why a name was refused, for people; empty for NameFault::None.
std::string nameFaultMessage(NameFault fault);

// 8 to 64 characters of A-Z a-z 0-9 - _.
bool validKey(const std::string& key);

}  // namespace corvanta::scores
