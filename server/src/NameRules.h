#pragma once
// The rules for display names and idempotency keys.
#include <string>

namespace corvanta::scores {

inline constexpr int kMaxNameLength = 24;  // code points

// The empty text when `name` is a valid display name, else why not (for people): valid
// UTF-8, 1 to 24 code points, letters, digits and U+0020 only, not only spaces, no
// leading or trailing space.
std::string nameProblem(const std::string& name);

// 8 to 64 characters of A-Z a-z 0-9 - _.
bool validKey(const std::string& key);

}  // namespace corvanta::scores
