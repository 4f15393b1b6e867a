/*
 * Keeps text values under text keys, either through the page's bindings or in an ordered map. Both
 * kinds answer with the same three results, so a caller can tell a full store from one it cannot
 * reach. Outside Emscripten the browser kind reports itself unavailable and refuses each call.
 */
#include "platform/web/StorageArea.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include "platform/web/WebBindings.h"
#endif

namespace corvanta::web {

#ifdef __EMSCRIPTEN__
bool LocalStorageArea::available() {
    char* value = nullptr;
    int length = 0;
    // The key need not exist: absent (0) still proves the storage can be reached, and -1 alone
    // means it cannot.
    const int found = cvw_storage_get("corvanta.probe", &value, &length);
    std::free(value);
    return found >= 0;
}

std::optional<std::string> LocalStorageArea::get(const std::string& key) {
    char* value = nullptr;
    int length = 0;
    if (cvw_storage_get(key.c_str(), &value, &length) != 1 || !value) return std::nullopt;
    // The length is passed on because a value may contain NUL characters; a stored empty value
    // gives an empty string, not nullopt.
    std::string out(value, length > 0 ? size_t(length) : 0);
    std::free(value);
    return out;
}

StorageResult LocalStorageArea::set(const std::string& key, const std::string& value) {
    switch (cvw_storage_set(key.c_str(), value.data(), int(value.size()))) {
        case 0: return StorageResult::Ok;
        case 1: return StorageResult::Full;
        default: return StorageResult::Unavailable;
    }
}

StorageResult LocalStorageArea::remove(const std::string& key) {
    return cvw_storage_remove(key.c_str()) == 0 ? StorageResult::Ok : StorageResult::Unavailable;
}
#else
// Built outside the browser (unit tests on the desktop): there is no localStorage.
bool LocalStorageArea::available() { return false; }
std::optional<std::string> LocalStorageArea::get(const std::string&) { return std::nullopt; }
StorageResult LocalStorageArea::set(const std::string&, const std::string&) { return StorageResult::Unavailable; }
StorageResult LocalStorageArea::remove(const std::string&) { return StorageResult::Unavailable; }
#endif

std::optional<std::string> MemoryStorageArea::get(const std::string& key) {
    if (!available_) return std::nullopt;
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// The old entry under the same key is left out of the sum, since it is about to be replaced. With
// a capacity of 10 and "a" holding "1234" (5 bytes), adding "b" with "12345" needs 11 and is Full,
// while giving "a" nine characters needs 10 and fits. A Full answer leaves the map untouched.
StorageResult MemoryStorageArea::set(const std::string& key, const std::string& value) {
    if (!available_) return StorageResult::Unavailable;
    size_t used = 0;
    for (auto& [k, v] : values_)
        if (k != key) used += k.size() + v.size();
    if (used + key.size() + value.size() > capacity_) return StorageResult::Full;
    values_[key] = value;
    return StorageResult::Ok;
}

StorageResult MemoryStorageArea::remove(const std::string& key) {
    if (!available_) return StorageResult::Unavailable;
    values_.erase(key);
    return StorageResult::Ok;
}

}  // namespace corvanta::web
