#pragma once
// JSON for the kits and the browser front end, on RapidJSON, reading and writing texts exactly
// as they have always been kept on devices and sent to the score service:
// - reading is strict: one value, UTF-8 checked (lone surrogate escapes too), a leading byte
//   order mark skipped, a NUL byte taken as the text's end; nesting of any depth parses
//   without recursion; an integer that fits 64 bits reads as one, any other number with
//   strtod (correctly rounded), one past the doubles' range refused;
// - of an object's repeated names the last one counts, and objects are walked by name in
//   byte order;
// - writing gives no spaces, names in byte order (the caller writes them so), strings with
//   only '"', '\\' and control characters escaped (\u00xx in lower case), bytes that are no
//   UTF-8 replaced with U+FFFD, doubles in the shortest form that reads back ("1.0",
//   "0.0001", "1e-05", "1e+16"; of 16 or 17 digits, the last ones may differ from what
//   nlohmann-json wrote, and read back to the same double), non-finite ones as null.

#include <map>
#include <optional>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::json {

using Value = rapidjson::Value;

// The text as one JSON value, or nothing when it is not exactly that.
class Document {
public:
    // False (and an empty document) when the text is no JSON.
    bool parse(std::string_view text);
    const Value& root() const { return doc_; }

private:
    rapidjson::Document doc_;
};

// The member called name (the last of several), or null when there is none or v is no object.
const Value* member(const Value& object, std::string_view name);
// Every member by name, in byte order, the last of repeated names.
std::map<std::string_view, const Value*> members(const Value& object);

inline std::string_view textOf(const Value& v) { return {v.GetString(), v.GetStringLength()}; }
inline std::string stringOf(const Value& v) { return std::string(textOf(v)); }
// A number without fraction or exponent that fits 64 bits, signed or not.
inline bool isInteger(const Value& v) { return v.IsInt64() || v.IsUint64(); }
// An integer's value as a long long; one above LLONG_MAX wraps, as a cast would.
inline long long integerOf(const Value& v) {
    return v.IsInt64() ? static_cast<long long>(v.GetInt64()) : static_cast<long long>(v.GetUint64());
}
// A number equal to n, written as an integer or not (1 and 1.0 both are 1).
inline bool numberIs(const Value* v, double n) { return v && v->IsNumber() && v->GetDouble() == n; }

// A JSON text written value by value. Commas are put in by the writer; names must be given
// in byte order for the text to come out as the kept formats have it.
class Writer {
public:
    Writer& beginObject();
    Writer& endObject();
    Writer& beginArray();
    Writer& endArray();
    Writer& key(std::string_view name);
    Writer& string(std::string_view text);
    Writer& integer(long long value);
    Writer& number(double value);
    Writer& null();
    Writer& boolean(bool value);
    // A parsed value written again, its objects' names in byte order (the last of repeated
    // ones); without recursion, so a deeply nested value cannot overflow the stack.
    Writer& value(const Value& v);

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    std::string out_;
    bool comma_ = false;
};

// The pieces a writer puts out, for tests and for texts assembled by hand.
void appendString(std::string& out, std::string_view text);
void appendNumber(std::string& out, double value);

}  // namespace corvanta::json
