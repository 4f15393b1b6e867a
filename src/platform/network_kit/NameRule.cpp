#include "platform/network_kit/NameRule.h"

#include <algorithm>

#include "platform/text/LineEditing.h"
#include "platform/text/TextBreaking.h"

namespace corvanta::network_kit {

namespace {

// The spaces a keyboard or an input method types: the plain one, the no-break space and
// the ideographic space of Chinese and Japanese input.
bool isSpace(char32_t c) { return c == 0x20 || c == 0xA0 || c == 0x3000; }

}  // namespace

NameCheck checkName(const std::string& text) {
    const std::u32string decoded = text::decodeUtf8(text);
    // Bytes that are not UTF-8 decode to U+FFFD and do not encode back to themselves.
    if (text::encodeUtf8(decoded) != text) return NameCheck::Refused;
    if (std::all_of(decoded.begin(), decoded.end(), isSpace)) return NameCheck::Remove;
    if (decoded.size() > kLongestName || std::any_of(decoded.begin(), decoded.end(), text::isControlCharacter)) {
        return NameCheck::Refused;
    }
    return NameCheck::Send;
}

}  // namespace corvanta::network_kit
