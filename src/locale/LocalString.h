#pragma once
// English-keyed translation of the game's texts into Chinese and Japanese.
#include <string>

class LocalString {
public:
    // The text for the device language ("zh" Chinese, "ja" Japanese; any other language
    // keeps the English). The key must match exactly, case and blanks included; a text
    // missing from the table is logged and returned unchanged.
    static std::string fromEn(std::string english);
};
