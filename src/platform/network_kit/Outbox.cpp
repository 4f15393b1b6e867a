/*
 * Keeps the submissions that wait for the service as a queue in memory, and writes the whole queue
 * to the kit's storage as one JSON text after each change. Items join at the back with a fresh
 * random key and leave from the front, so their order survives a restart. Reading back is strict
 * for each item but lenient for the list: damaged items are left out, the others stay, and the
 * damaged text is copied aside before it is replaced.
 */
#include "platform/network_kit/Outbox.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "platform/local_kit/KitStorage.h"

namespace corvanta::network_kit {

namespace {

using nlohmann::json;

// decode() refuses a text with another format number as a whole, so a change of the layout needs a
// new number here.
constexpr int kFormat = 1;

const char* kindName(OutboxItem::Kind kind) {
    switch (kind) {
        case OutboxItem::Kind::Result: return "result";
        case OutboxItem::Kind::Stars: return "stars";
        case OutboxItem::Kind::Achievement: return "achievement";
    }
    return "";
}

bool stringField(const json& e, const char* name, std::string& out) {
    auto it = e.find(name);
    if (it == e.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// A false result may leave `item` partly filled, so the caller must discard it. An item without a
// key is refused, because a retry could not be recognised as the same submission.
bool itemOf(const json& e, OutboxItem& item) {
    if (!e.is_object()) return false;
    std::string kind;
    if (!stringField(e, "kind", kind) || !stringField(e, "key", item.key) || item.key.empty()) return false;
    if (kind == "result") {
        item.kind = OutboxItem::Kind::Result;
        return stringField(e, "board", item.board) && stringField(e, "moves", item.moves);
    }
    if (kind == "stars") {
        item.kind = OutboxItem::Kind::Stars;
        auto stars = e.find("stars");
        if (stars == e.end() || !stars->is_number_integer()) return false;
        const long long value = stars->get<long long>();
        // An unsigned number too large for long long turns negative in the conversion:
        // 18446744073709551615 becomes -1, which lies within the int range. The last test catches
        // that case.
        if (value < INT_MIN || value > INT_MAX || (stars->is_number_unsigned() && value < 0)) return false;
        item.stars = static_cast<int>(value);
        return true;
    }
    if (kind == "achievement") {
        item.kind = OutboxItem::Kind::Achievement;
        return stringField(e, "name", item.name);
    }
    return false;
}

}  // namespace

// The key stays empty in these three makers; Outbox::add() fills it in.
OutboxItem OutboxItem::result(std::string board, std::string moves) {
    OutboxItem item;
    item.kind = Kind::Result;
    item.board = std::move(board);
    item.moves = std::move(moves);
    return item;
}

OutboxItem OutboxItem::starGrant(int stars) {
    OutboxItem item;
    item.kind = Kind::Stars;
    item.stars = stars;
    return item;
}

OutboxItem OutboxItem::achievement(std::string name) {
    OutboxItem item;
    item.kind = Kind::Achievement;
    item.name = std::move(name);
    return item;
}

std::string OutboxItem::describe() const {
    switch (kind) {
        case Kind::Result: return "result " + board;
        case Kind::Stars: return "stars " + std::to_string(stars);
        case Kind::Achievement: return "achievement " + name;
    }
    return "";
}

Outbox::Outbox(local_kit::KitStorage& storage, Random random) : storage_(storage), random_(std::move(random)) {
    const std::optional<std::string> text = storage_.loadText(kStorageKey);
    // Nothing stored, or a text read in full, needs no repair. Otherwise items_ already holds the
    // readable part.
    if (!text || decode(*text, items_)) return;
    const std::string aside = kDamagedPrefix + makeKey(random_);
    const bool kept = storage_.saveText(aside, *text);
    engine::log("network kit: the waiting submissions could not all be read; %s, %zu of them kept\n",
                kept ? ("the text is copied to " + aside).c_str() : "the text could not be copied aside",
                items_.size());
    // The stored text is replaced here only once its copy exists; without one, this step leaves it
    // as it was.
    if (kept) save();
}

// The result tells whether the queue was stored, not whether the item was accepted: after a failed
// save it still waits in memory and is sent in this run.
bool Outbox::add(OutboxItem item) {
    item.key = makeKey(random_);
    items_.push_back(std::move(item));
    return save();
}

// If the program stops before this save, the item is read back and sent once more with its old
// key.
bool Outbox::removeFront() {
    if (items_.empty()) return true;
    items_.pop_front();
    return save();
}

bool Outbox::save() {
    if (storage_.saveText(kStorageKey, encode(items_))) return true;
    engine::log("network kit: the waiting submissions could not be kept; they are sent from memory\n");
    return false;
}

std::string Outbox::makeKey(const Random& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string key;
    // Four words of eight digits give 32 characters. Going from the top four bits down keeps
    // leading zeros, so the word 0x1F becomes "0000001f".
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = random();
        for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(bits >> shift) & 0xF];
    }
    return key;
}

std::string Outbox::encode(const std::deque<OutboxItem>& items) {
    json doc;
    doc["format"] = kFormat;
    doc["items"] = json::array();
    for (const OutboxItem& item : items) {
        json e = {{"kind", kindName(item.kind)}, {"key", item.key}};
        switch (item.kind) {
            case OutboxItem::Kind::Result:
                e["board"] = item.board;
                e["moves"] = item.moves;
                break;
            case OutboxItem::Kind::Stars: e["stars"] = item.stars; break;
            case OutboxItem::Kind::Achievement: e["name"] = item.name; break;
        }
        doc["items"].push_back(std::move(e));
    }
    // The replace handler writes U+FFFD for bytes that are not UTF-8. The default one would throw,
    // and a single bad name would stop the whole queue from being stored.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Outbox::decode(const std::string& text, std::deque<OutboxItem>& items) {
    items.clear();
    // Parsing with exceptions off turns broken text into a discarded value, tested on the next
    // line.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto format = doc.find("format");
    auto list = doc.find("items");
    if (format == doc.end() || *format != kFormat || list == doc.end() || !list->is_array()) return false;
    bool whole = true;
    for (const json& e : *list) {
        OutboxItem item;
        if (itemOf(e, item)) {
            items.push_back(std::move(item));
        } else {
            // One bad item does not end the loop: of three items with a damaged second, the first
            // and third are kept in order and the result is false.
            whole = false;
        }
    }
    return whole;
}

}  // namespace corvanta::network_kit
