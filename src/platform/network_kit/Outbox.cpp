/*
 * Keeps a queue of submissions in step with its stored JSON text. The constructor loads the text
 * through decode and itemOf; add and removeFront change the deque in memory first and then write
 * the whole of it through encode and save. The queue in memory is what front() and items() show,
 * so a failed write changes the returned bool but does not undo the change. The kind names and the
 * format number tie encode to decode and must change on both sides together.
 */
#include "platform/network_kit/Outbox.h"

#include "engine/platform/Platform.h"
#include "platform/json/JsonText.h"
#include "platform/local_kit/KitStorage.h"

namespace corvanta::network_kit {

namespace {

// decode refuses any other number, so a text with format 2 gives no items and is handled as
// damaged by the constructor.
constexpr int kFormat = 1;

const char* kindName(OutboxItem::Kind kind) {
    switch (kind) {
        case OutboxItem::Kind::Result: return "result";
        case OutboxItem::Kind::Stars: return "stars";
        case OutboxItem::Kind::Achievement: return "achievement";
    }
    return "";
}

bool stringField(const json::Value& e, const char* name, std::string& out) {
    const json::Value* v = json::member(e, name);
    if (!v || !v->IsString()) return false;
    out = json::stringOf(*v);
    return true;
}

// Checks the fields that the item's kind needs and ignores the others; an unknown kind or an empty
// key is refused. On false the item may be half filled, so decode throws it away.
bool itemOf(const json::Value& e, OutboxItem& item) {
    if (!e.IsObject()) return false;
    std::string kind;
    if (!stringField(e, "kind", kind) || !stringField(e, "key", item.key) || item.key.empty()) return false;
    if (kind == "result") {
        item.kind = OutboxItem::Kind::Result;
        return stringField(e, "board", item.board) && stringField(e, "moves", item.moves);
    }
    if (kind == "stars") {
        item.kind = OutboxItem::Kind::Stars;
        const json::Value* stars = json::member(e, "stars");
        if (!stars || !stars->IsInt()) return false;
        item.stars = stars->GetInt();
        return true;
    }
    if (kind == "achievement") {
        item.kind = OutboxItem::Kind::Achievement;
        return stringField(e, "name", item.name);
    }
    return false;
}

}  // namespace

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
    if (!text || decode(*text, items_)) return;
    const std::string aside = kDamagedPrefix + makeKey(random_);
    // The damaged text is copied before save() rewrites kStorageKey, as that would wipe out the
    // entries decode skipped. If the copy fails, nothing is rewritten here and the stored text
    // stays as it was.
    const bool kept = storage_.saveText(aside, *text);
    engine::log("network kit: the waiting submissions could not all be read; %s, %zu of them kept\n",
                kept ? ("the text is copied to " + aside).c_str() : "the text could not be copied aside",
                items_.size());
    if (kept) save();
}

bool Outbox::add(OutboxItem item) {
    // Replaces whatever key the item came with. It is set before the write, so the stored entry
    // carries the same key after a restart.
    item.key = makeKey(random_);
    items_.push_back(std::move(item));
    return save();
}

bool Outbox::removeFront() {
    // An empty queue counts as done, with no write; pop_front on an empty deque would be
    // undefined.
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
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = random();
        // Highest four bits first, with leading zeros kept: 0x00A1B2C3 gives "00a1b2c3", so four
        // words always make 32 digits.
        for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(bits >> shift) & 0xF];
    }
    return key;
}

std::string Outbox::encode(const std::deque<OutboxItem>& items) {
    // {"format":1,"items":[{"board":..,"key":..,"kind":"result","moves":..},..]}, names in byte order.
    json::Writer w;
    w.beginObject().key("format").integer(kFormat).key("items").beginArray();
    for (const OutboxItem& item : items) {
        w.beginObject();
        switch (item.kind) {
            case OutboxItem::Kind::Result:
                w.key("board").string(item.board).key("key").string(item.key).key("kind").string(kindName(item.kind));
                w.key("moves").string(item.moves);
                break;
            case OutboxItem::Kind::Stars:
                w.key("key").string(item.key).key("kind").string(kindName(item.kind)).key("stars").integer(item.stars);
                break;
            case OutboxItem::Kind::Achievement:
                w.key("key").string(item.key).key("kind").string(kindName(item.kind)).key("name").string(item.name);
                break;
        }
        w.endObject();
    }
    w.endArray().endObject();
    return w.take();
}

bool Outbox::decode(const std::string& text, std::deque<OutboxItem>& items) {
    items.clear();
    json::Document doc;
    if (!doc.parse(text) || !doc.root().IsObject()) return false;
    const json::Value* list = json::member(doc.root(), "items");
    if (!json::numberIs(json::member(doc.root(), "format"), kFormat) || !list || !list->IsArray()) return false;
    // One bad entry does not stop the loop: of three entries with the second broken, items gets
    // the first and third in order and the result is false.
    bool whole = true;
    for (const json::Value& e : list->GetArray()) {
        OutboxItem item;
        if (itemOf(e, item)) {
            items.push_back(std::move(item));
        } else {
            whole = false;
        }
    }
    return whole;
}

}  // namespace corvanta::network_kit
