#include "platform/json/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/memorystream.h>
#include <utility>

namespace corvanta::json {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0 when it is none; `bad` is then
// where to read on (the first byte that cannot continue the sequence, or the end).
size_t sequenceAt(std::string_view s, size_t i, size_t& bad) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = i + 1;
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            bad = s.size();
            return 0;
        }
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (c < lo || c > hi) {
            bad = i + k;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

// Without recursion, so any depth of nesting is read; numbers come as their text, read below
// as nlohmann-json read them.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// RapidJSON refuses an exponent above 308 even when the number is zero ("0e400"), which
// reads as 0.0: the exponents of zeros are made zeros too, outside strings. Empty when the
// text needs no change.
std::string withZeroExponents(std::string_view text) {
    std::string fixed;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(c)) continue;
        size_t j = c == '-' ? i + 1 : i;
        bool zero = true;
        for (; j < text.size() && (isDigit(text[j]) || text[j] == '.'); ++j) zero = zero && (text[j] == '0' || text[j] == '.');
        if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
            ++j;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
            for (; j < text.size() && isDigit(text[j]); ++j) {
                if (!zero || text[j] == '0') continue;
                if (fixed.empty()) fixed = text;
                fixed[j] = '0';
            }
        }
        i = j - 1;
    }
    return fixed;
}

// Builds the document from RapidJSON's events, each number read as nlohmann-json did: an
// integer that fits 64 bits (signed, or unsigned when not negative) as one, anything else
// with strtod, correctly rounded; one beyond the doubles is refused.
struct Builder {
    rapidjson::Document& doc;
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        const std::string text(str, length);
        if (text.find_first_of(".eE") == std::string::npos) {
            const char* end = text.data() + text.size();
            if (text[0] == '-') {
                int64_t i = 0;
                if (std::from_chars(text.data(), end, i).ec == std::errc()) return doc.Int64(i);
            } else {
                uint64_t u = 0;
                if (std::from_chars(text.data(), end, u).ec == std::errc()) return doc.Uint64(u);
            }
        }
        const double d = std::strtod(text.c_str(), nullptr);
        return std::isfinite(d) && doc.Double(d);
    }
    bool String(const char* s, rapidjson::SizeType length, bool copy) { return doc.String(s, length, copy); }
    bool StartObject() { return doc.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType length, bool copy) { return doc.Key(s, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return doc.EndObject(members); }
    bool StartArray() { return doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return doc.EndArray(elements); }
};

bool isUtf8(std::string_view s) {
    size_t bad = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t length = sequenceAt(s, i, bad);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Every string and name is UTF-8. Checked here rather than by RapidJSON while it reads, which
// takes more code and lets a \u escape of a lone low surrogate (\udc00..\udfff) through.
bool cleanStrings(const Value& root) {
    std::vector<const Value*> todo{&root};
    while (!todo.empty()) {
        const Value* v = todo.back();
        todo.pop_back();
        if (v->IsString()) {
            if (!isUtf8(textOf(*v))) return false;
        } else if (v->IsArray()) {
            for (const Value& e : v->GetArray()) todo.push_back(&e);
        } else if (v->IsObject()) {
            for (const auto& m : v->GetObject()) {
                if (!isUtf8(textOf(m.name))) return false;
                todo.push_back(&m.value);
            }
        }
    }
    return true;
}

}  // namespace

bool Document::parse(std::string_view text) {
    doc_.SetNull();
    // A NUL byte ends the text, as it did; a leading byte order mark is skipped.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
    const std::string fixed = withZeroExponents(text);
    if (!fixed.empty()) text = fixed;
    // Straight from memory: RapidJSON's own byte order mark skipping would drop a partial one.
    rapidjson::MemoryStream in(text.data(), text.size());
    bool read = false;
    auto generate = [&](rapidjson::Document& doc) {
        rapidjson::Reader reader;
        Builder builder{doc};
        read = !reader.Parse<kParseFlags>(in, builder).IsError();
        return read;
    };
    doc_.Populate(generate);
    if (!read || !cleanStrings(doc_)) {
        doc_.SetNull();
        return false;
    }
    return true;
}

const Value* member(const Value& object, std::string_view name) {
    if (!object.IsObject()) return nullptr;
    const Value* found = nullptr;
    for (const auto& m : object.GetObject()) {
        if (textOf(m.name) == name) found = &m.value;
    }
    return found;
}

std::map<std::string_view, const Value*> members(const Value& object) {
    std::map<std::string_view, const Value*> out;
    if (!object.IsObject()) return out;
    for (const auto& m : object.GetObject()) out[textOf(m.name)] = &m.value;
    return out;
}

void appendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        size_t bad = 0;
        const size_t length = sequenceAt(s, i, bad);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            i = bad;
            continue;
        }
        if (length > 1) {
            out.append(s, i, length);
            i += length;
            continue;
        }
        const char c = s[i++];
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (std::signbit(value)) {
        out += '-';
        value = -value;
    }
    if (value == 0) {
        out += "0.0";
        return;
    }
    // The shortest digits that read back, then fixed notation for 1e-4 <= v < 1e15 and
    // d.dddde+xx otherwise.
    char digits[32];
    int k = 0;
    int exponent = 0;
    rapidjson::internal::Grisu2(value, digits, &k, &exponent);
    const int n = k + exponent;  // where the decimal point goes among the digits
    const std::string_view d(digits, static_cast<size_t>(k));
    if (k <= n && n <= 15) {
        out += d;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        out += d.substr(0, static_cast<size_t>(n));
        out += '.';
        out += d.substr(static_cast<size_t>(n));
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += d;
    } else {
        out += d[0];
        if (k > 1) {
            out += '.';
            out += d.substr(1);
        }
        int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        if (e < 0) e = -e;
        if (e >= 100) out += static_cast<char>('0' + e / 100);
        out += static_cast<char>('0' + e / 10 % 10);
        out += static_cast<char>('0' + e % 10);
    }
}

void Writer::separate() {
    if (comma_) out_ += ',';
}

Writer& Writer::beginObject() {
    separate();
    out_ += '{';
    comma_ = false;
    return *this;
}

Writer& Writer::endObject() {
    out_ += '}';
    comma_ = true;
    return *this;
}

Writer& Writer::beginArray() {
    separate();
    out_ += '[';
    comma_ = false;
    return *this;
}

Writer& Writer::endArray() {
    out_ += ']';
    comma_ = true;
    return *this;
}

Writer& Writer::key(std::string_view name) {
    separate();
    appendString(out_, name);
    out_ += ':';
    comma_ = false;
    return *this;
}

Writer& Writer::string(std::string_view text) {
    separate();
    appendString(out_, text);
    comma_ = true;
    return *this;
}

Writer& Writer::integer(long long value) {
    separate();
    out_ += std::to_string(value);
    comma_ = true;
    return *this;
}

Writer& Writer::number(double value) {
    separate();
    appendNumber(out_, value);
    comma_ = true;
    return *this;
}

Writer& Writer::null() {
    separate();
    out_ += "null";
    comma_ = true;
    return *this;
}

Writer& Writer::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    comma_ = true;
    return *this;
}

Writer& Writer::value(const Value& root) {
    // Each open array or object: the members still to write (the names empty for an array).
    struct Open {
        std::vector<std::pair<std::string_view, const Value*>> items;
        size_t next = 0;
        bool object = false;
    };
    std::vector<Open> open;
    const Value* v = &root;
    for (;;) {
        if (v) {
            if (v->IsObject()) {
                beginObject();
                Open o;
                o.object = true;
                for (const auto& [name, value] : members(*v)) o.items.emplace_back(name, value);
                open.push_back(std::move(o));
            } else if (v->IsArray()) {
                beginArray();
                Open o;
                for (const Value& e : v->GetArray()) o.items.emplace_back(std::string_view(), &e);
                open.push_back(std::move(o));
            } else if (v->IsString()) {
                string(textOf(*v));
            } else if (v->IsBool()) {
                boolean(v->GetBool());
            } else if (v->IsNull()) {
                null();
            } else if (v->IsInt64()) {
                integer(v->GetInt64());
            } else if (v->IsUint64()) {
                separate();
                out_ += std::to_string(v->GetUint64());
                comma_ = true;
            } else {
                number(v->GetDouble());
            }
            v = nullptr;
        }
        if (open.empty()) return *this;
        Open& top = open.back();
        if (top.next == top.items.size()) {
            if (top.object) {
                endObject();
            } else {
                endArray();
            }
            open.pop_back();
            continue;
        }
        const auto& [name, value] = top.items[top.next++];
        if (top.object) key(name);
        v = value;
    }
}

}  // namespace corvanta::json
