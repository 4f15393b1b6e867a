// The kits' JSON helpers read and write texts exactly as nlohmann-json did when these formats
// were first kept on devices and sent to the score service: each case is checked against
// nlohmann-json itself, on tables of the cases a swap could get wrong and on generated ones.
#include "platform/json/JsonText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvanta::json {
namespace {

std::string nlohmannDump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string stringText(std::string_view s) {
    std::string out;
    appendString(out, s);
    return out;
}

std::string numberText(double d) {
    std::string out;
    appendNumber(out, d);
    return out;
}

// A small deterministic generator, so a failing case is the same on every run.
struct Bits {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

TEST(JsonText, StringsAreEscapedAndBadUtf8ReplacedAsBefore) {
    const std::string cases[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        "\b\f\n\r\t",
        std::string("nul \0 and \x01\x1f\x7f", 13),
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",  // é, 日本, an emoji
        "\x80",                                                      // a lone continuation byte
        "ab\xC3",                                                    // cut in two-byte
        "\xE6\x97",                                                  // cut in three-byte
        "\xF0\x9F\x98",                                              // cut in four-byte
        "\xC0\x80",                                                  // overlong NUL
        "\xE0\x80\xAF",                                              // overlong slash
        "\xED\xA0\x80",                                              // a surrogate
        "\xF4\x90\x80\x80",                                          // above U+10FFFF
        "\xF5\xFF\xFE",
        "\xE6\x41\x97",   // a sequence broken by an ASCII byte that is kept
        "\xC3\xC3\xA9",   // a lead byte that starts the next sequence
        "\xF0\x9F\x98\x22",
    };
    for (const std::string& s : cases) {
        SCOPED_TRACE(nlohmannDump(nlohmann::json::binary({s.begin(), s.end()})));
        EXPECT_EQ(stringText(s), nlohmannDump(nlohmann::json(s)));
    }
    // Generated strings, mostly of the bytes that make and break sequences.
    static constexpr unsigned char kPick[] = {'a', '"', '\\', 0x01, 0x7F, 0x80, 0xA0, 0xBF, 0xC2, 0xC3, 0xDF,
                                              0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0x9F, 0x8F, 0x90};
    Bits bits;
    for (int n = 0; n < 3000; ++n) {
        std::string s;
        const size_t length = bits.next() % 12;
        for (size_t i = 0; i < length; ++i) {
            const uint64_t r = bits.next();
            s += static_cast<char>(r % 3 == 0 ? static_cast<unsigned char>(r >> 8) : kPick[(r >> 8) % sizeof kPick]);
        }
        ASSERT_EQ(stringText(s), nlohmannDump(nlohmann::json(s))) << "case " << n;
    }
}

// RapidJSON's Grisu2 and nlohmann-json's pick their last digits differently for some doubles
// of 16 or 17 digits: the text then differs in those digits only, in the same notation, and
// reads back to the same double.
void expectSameNumber(double d) {
    const std::string ours = numberText(d);
    const std::string theirs = nlohmannDump(nlohmann::json(d));
    ASSERT_EQ(ours.size(), theirs.size()) << theirs;
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_EQ(std::isdigit(static_cast<unsigned char>(ours[i])) != 0, std::isdigit(static_cast<unsigned char>(theirs[i])) != 0)
            << ours << " " << theirs;
        if (!std::isdigit(static_cast<unsigned char>(ours[i]))) {
            ASSERT_EQ(ours[i], theirs[i]) << ours << " " << theirs;
        }
    }
    if (!std::isfinite(d)) return;
    const double back = nlohmann::json::parse(ours).get<double>();
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << ours;
}

TEST(JsonText, NumbersAreWrittenAsBefore) {
    const double cases[] = {0.0,    -0.0,   1.0,    -1.5,   0.1,    1.0 / 3,  1e-4,    1e-5,   0.00012345,
                            1e15,   1e16,   123456789012345.0,  1234567890123456.0,  1e21,    1e100,  1e-100,
                            5e-324, DBL_MAX, DBL_MIN, static_cast<double>(0.1f), 9007199254740993.0,
                            std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : cases) {
        SCOPED_TRACE(d);
        EXPECT_EQ(numberText(d), nlohmannDump(nlohmann::json(d)));
    }
    Bits bits;
    for (int n = 0; n < 20000; ++n) {
        uint64_t raw = bits.next();
        double d;
        std::memcpy(&d, &raw, sizeof d);
        if (n % 2) d = static_cast<double>(static_cast<float>(raw % 100000) / 64.0f);  // screen points
        expectSameNumber(d);
    }
}

// Texts that must parse exactly when nlohmann-json parsed them, and read back the same.
TEST(JsonText, ParsesWhatNlohmannParsedAndWritesItBackTheSame) {
    const std::string cases[] = {
        // plain values and the limits of 64-bit integers
        R"({"a":1,"b":[true,false,null],"c":"x"})",
        R"([9223372036854775807,-9223372036854775808,18446744073709551615])",
        R"([9223372036854775808,-9223372036854775809,18446744073709551616])",
        R"([-0,-0.0,0.5e1,1E2,1e-400,0.3,2.5e-3,1e22,-0e102,0.000e-500])",
        R"([123456789012345678901234567890])",
        R"([0e400,-0.0E+999,0.00e-99999999999,1e-400,2.2250738585072011e-308])",
        R"([2147483647,2147483648,-2147483648,-2147483649,1.0])",
        // names in byte order, the last of repeated names
        R"({"b":1,"a":2,"\u00e9":3,"B":4,"":5})",
        R"({"k":1,"k":"two","k":[3]})",
        R"({"o":{"z":1,"z":2,"a":{"y":0,"x":0}}})",
        // escapes, \u in both cases, surrogate pairs, raw UTF-8
        R"(["\"\\\/\b\f\n\r\t","\u0041\u00e9\u65E5","\ud83d\ude00","\u0000x","caf)" "\xC3\xA9" R"("])",
        "\xEF\xBB\xBF{\"bom\":1}",
        " \t\r\n[1] \n",
        // not JSON
        "",
        "   ",
        "{",
        R"({"format":1,"items":[)",
        R"({"a":1,})",
        R"([1,2)",
        R"({"a" 1})",
        "[1] 2",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[1e400]",
        "[10e308]",
        "[1.8e308]",
        "[-1e400]",
        "[NaN]",
        "[Infinity]",
        "[1] // note",
        "['x']",
        "[\"tab\there\"]",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\ud83d"])",
        R"(["\ud83dx"])",
        R"(["\ud83d\u0041"])",
        R"(["\ude00"])",
        R"({"\udc00":1})",
        "[\"\x80\"]",
        "[\"\xC3\"]",
        "[\"\xED\xA0\x80\"]",
        "[\"\xC0\xAF\"]",
        std::string("[1]\0[2]", 7),
        std::string("{\"a\":\"\0\"}", 9),
        "\xEF\xBB[1]",
        "\xEF\xBB\xBF\xEF\xBB\xBF[1]",
        "tru",
        "nul",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(nlohmannDump(nlohmann::json::binary({text.begin(), text.end()})));
        const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
        Document doc;
        ASSERT_EQ(doc.parse(text), !expected.is_discarded());
        if (expected.is_discarded()) {
            EXPECT_TRUE(doc.root().IsNull());
            continue;
        }
        const std::string ours = Writer().value(doc.root()).take();
        if (text.find("18446744073709551616") == std::string::npos && text.find("1234567890123456789") == std::string::npos) {
            EXPECT_EQ(ours, nlohmannDump(expected));
            continue;
        }
        // Numbers of many digits: written as expectSameNumber says, read to the same doubles.
        EXPECT_EQ(nlohmann::json::parse(ours), expected);
    }
}

TEST(JsonText, DeepNestingParsesWritesAndFailsWithoutOverflowingTheStack) {
    const size_t depth = 200000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    Document doc;
    ASSERT_TRUE(doc.parse(arrays));
    EXPECT_EQ(Writer().value(doc.root()).take(), arrays);
    std::string objects;
    for (size_t i = 0; i < depth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(depth, '}');
    ASSERT_TRUE(doc.parse(objects));
    EXPECT_EQ(Writer().value(doc.root()).take(), objects);
    EXPECT_FALSE(doc.parse(std::string(depth, '[')));
    EXPECT_FALSE(doc.parse(objects.substr(0, objects.size() - 1)));
}

TEST(JsonText, MembersAndNumbersReadAsTheKitsNeedThem) {
    Document doc;
    ASSERT_TRUE(doc.parse(R"({"n":1,"n":2,"f":1.0,"s":"1","u":18446744073709551615,"big":1e300})"));
    const Value& root = doc.root();
    ASSERT_NE(member(root, "n"), nullptr);
    EXPECT_EQ(member(root, "n")->GetInt(), 2);
    EXPECT_EQ(member(root, "missing"), nullptr);
    EXPECT_EQ(member(*member(root, "n"), "n"), nullptr);  // not an object
    EXPECT_EQ(members(root).size(), 5u);
    EXPECT_TRUE(numberIs(member(root, "n"), 2));
    EXPECT_TRUE(numberIs(member(root, "f"), 1));
    EXPECT_FALSE(numberIs(member(root, "s"), 1));
    EXPECT_FALSE(numberIs(nullptr, 1));
    EXPECT_FALSE(isInteger(*member(root, "f")));
    EXPECT_FALSE(isInteger(*member(root, "big")));
    ASSERT_TRUE(isInteger(*member(root, "u")));
    EXPECT_EQ(integerOf(*member(root, "u")), -1);  // wraps as a cast does
}

TEST(JsonText, TheWriterPutsCommasBetweenValuesOnly) {
    Writer w;
    w.beginObject().key("a").beginArray().endArray().key("b").beginArray().integer(1).beginObject().endObject();
    w.string("x").null().boolean(true).number(2.5).endArray().key("c").beginObject().key("d").integer(-3);
    w.endObject().endObject();
    EXPECT_EQ(w.text(), R"({"a":[],"b":[1,{},"x",null,true,2.5],"c":{"d":-3}})");
}

}  // namespace
}  // namespace corvanta::json
