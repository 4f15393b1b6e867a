#pragma once
// What waits to be sent to the score service: time-attack results, star grants and
// achievement unlocks, first in first out. Each gets its idempotency key when it is queued
// (128 random bits in hex), so that a retry after a lost answer is counted once. The whole
// queue is kept in the kit's storage as one JSON text, rewritten on every change, before
// anything of it is sent:
//
//   {"format":1,"items":[{"kind":"result","board":"taeasy","moves":"113012","key":"…"},
//                        {"kind":"stars","stars":5,"key":"…"},
//                        {"kind":"achievement","name":"endless20","key":"…"}]}
//
// A kept text that cannot be read is copied aside under "outbox.damaged.<key>" with one
// log line; the items of it that can still be read are kept.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace corvanta::local_kit {
class KitStorage;
}

namespace corvanta::network_kit {

struct OutboxItem {
    enum class Kind { Result, Stars, Achievement };
    Kind kind = Kind::Result;
    std::string board;  // Result: the leaderboard
    std::string moves;  // Result: the solve as move_record text
    int stars = 0;      // Stars
    std::string name;   // Achievement
    std::string key;    // made when queued
    bool operator==(const OutboxItem&) const = default;

    static OutboxItem result(std::string board, std::string moves);
    static OutboxItem starGrant(int stars);
    static OutboxItem achievement(std::string name);
    // A short description for the log ("result taeasy", "stars 5", "achievement endless20").
    std::string describe() const;
};

class Outbox {
public:
    static constexpr const char* kStorageKey = "outbox";
    static constexpr const char* kDamagedPrefix = "outbox.damaged.";
    // 32 random bits a call.
    using Random = std::function<uint32_t()>;

    // Reads what was kept in `storage` (which outlives the outbox).
    Outbox(local_kit::KitStorage& storage, Random random);

    // Gives the item a new key, queues it and keeps the queue. False when it could not be
    // kept (it stays queued for this run).
    bool add(OutboxItem item);
    // Takes the first item off once the service has answered for it, and keeps the queue.
    bool removeFront();

    bool empty() const { return items_.empty(); }
    const OutboxItem& front() const { return items_.front(); }
    const std::deque<OutboxItem>& items() const { return items_; }

    // 128 bits from `random` in 32 lower-case hex digits.
    static std::string makeKey(const Random& random);
    static std::string encode(const std::deque<OutboxItem>& items);
    // The items of a kept text; false when the text is damaged (`items` then holds what
    // could be read of it).
    static bool decode(const std::string& text, std::deque<OutboxItem>& items);

private:
    bool save();

    local_kit::KitStorage& storage_;
    Random random_;
    std::deque<OutboxItem> items_;
};

}  // namespace corvanta::network_kit
