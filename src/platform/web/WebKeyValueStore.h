#pragma once
// The settings store of the browser game: every value in one JSON text under one key of
// the browser's storage, {"format":1,"values":{"key":integer,...}}.
//
// Values are read when the store opens; setIntegerForKey changes only memory, and flush
// writes the whole store as one value, so a tab closed in the middle of a save keeps
// either the old or the new save. A value that is not a 32-bit integer (edited outside
// the game) reads as absent and is written back as it was until its key is set again.
// A text that cannot be read as our store (not JSON, another layout) is copied aside
// under a time-stamped key, never deleted, and a fresh store starts. When the storage is disabled, or the
// damaged value cannot be copied aside, the store lives in memory for the visit; when
// the storage is full a save stays pending for the next flush. Each case logs one line.
#include <map>
#include <optional>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "platform/web/StorageArea.h"

namespace corvanta::web {

class WebKeyValueStore : public engine::KeyValueStore {
public:
    static constexpr const char* kKey = "corvanta.progress";
    static constexpr int kFormat = 1;

    // storage is not owned and must outlive the store.
    explicit WebKeyValueStore(StorageArea& storage, std::string key = kKey);

    int getIntegerForKey(const std::string& key, int defaultValue) override;
    void setIntegerForKey(const std::string& key, int value) override;
    void flush() override;

    bool persistent() const { return persistent_; }
    bool pending() const { return dirty_; }
    // The key a damaged value was copied to when the store opened, empty when none.
    const std::string& movedAsideTo() const { return movedAside_; }

    // What a stored text holds: the values, and the entries that are no 32-bit integer
    // (as JSON texts, by key).
    struct Contents {
        std::map<std::string, int> values;
        std::map<std::string, std::string> unreadable;
    };
    // The store's text, and the contents of a text (nothing when it is not a store of ours).
    static std::string encode(const Contents& contents);
    static std::optional<Contents> decode(const std::string& text);

private:
    bool moveAside(const std::string& text);

    StorageArea& storage_;
    std::string key_;
    Contents contents_;
    bool dirty_ = false;
    bool persistent_ = false;
    bool warnedFull_ = false;
    std::string movedAside_;
};

// A key beside `key` for a damaged value, "<key>.broken-<UTC time>[-n]", not yet used.
std::string asideKey(StorageArea& storage, const std::string& key);

}  // namespace corvanta::web
