#pragma once
// What the kit checks of a display name before it asks the service for it: only what
// needs no table of letters (valid UTF-8, at most kLongestName code points, no control
// characters). The service decides the rest: which characters a name may hold, and its
// length of 1 to 24 characters as people see them.
#include <cstddef>
#include <optional>
#include <string>

namespace corvanta::network_kit {

// In code points, and also what the field takes. A name of 24 characters can hold more:
// a letter and its marks, or a Hangul syllable typed as its letters, are several code
// points each; four a character leaves that room.
inline constexpr size_t kLongestName = 96;

enum class NameCheck {
    Remove,   // empty or only spaces: the player wants no name
    Send,     // for the service to judge
    Refused,  // breaks the rule already here
};

NameCheck checkName(const std::string& text);

}  // namespace corvanta::network_kit
