#pragma once
// What the kit checks of a display name before it asks the service for it: only what
// needs no table of letters (valid UTF-8, 1 to 24 code points, no control characters).
// Which characters are letters, digits and spaces the service decides.
#include <cstddef>
#include <optional>
#include <string>

namespace corvanta::network_kit {

inline constexpr size_t kLongestName = 24;  // code points

enum class NameCheck {
    Remove,   // empty or only spaces: the player wants no name
    Send,     // for the service to judge
    Refused,  // breaks the rule already here
};

NameCheck checkName(const std::string& text);

}  // namespace corvanta::network_kit
