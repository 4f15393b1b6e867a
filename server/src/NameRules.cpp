// Names are checked with ICU's character properties, so that every script's letters and
// digits pass and nothing else does.
#include "NameRules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace corvanta::scores {

std::string nameProblem(const std::string& name) {
    if (name.empty()) return "a name has at least one character";
    const auto* s = reinterpret_cast<const uint8_t*>(name.data());
    const int32_t length = static_cast<int32_t>(name.size());
    int32_t i = 0;
    int count = 0;
    bool anyVisible = false;
    UChar32 first = 0, last = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) return "a name must be valid UTF-8";
        if (++count > kMaxNameLength) return "a name has at most 24 characters";
        if (c != 0x20 && !u_isalpha(c) && !u_isdigit(c)) return "a name holds only letters, digits and spaces";
        if (c != 0x20) anyVisible = true;
        if (count == 1) first = c;
        last = c;
    }
    if (!anyVisible) return "a name cannot be only spaces";
    if (first == 0x20 || last == 0x20) return "a name cannot start or end with a space";
    return {};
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
