#include "platform/web/WebKeyValueStore.h"

#include <climits>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"

namespace corvanta::web {

std::string asideKey(StorageArea& storage, const std::string& key) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = key + ".broken-" + stamp;
    std::string target = base;
    for (int n = 2; storage.get(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    return target;
}

WebKeyValueStore::WebKeyValueStore(StorageArea& storage, std::string key) : storage_(storage), key_(std::move(key)) {
    if (!storage_.available()) {
        engine::log("store: the browser's storage is not available (disabled, or a private window); "
                    "progress is kept only while this page is open");
        return;
    }
    const std::optional<std::string> text = storage_.get(key_);
    if (!text) {
        persistent_ = true;
        return;
    }
    if (auto contents = decode(*text)) {
        contents_ = std::move(*contents);
        for (auto& [key, json] : contents_.unreadable) {
            engine::log("store: the value of \"%s\" is not a 32-bit integer; it reads as absent", key.c_str());
        }
        persistent_ = true;
        return;
    }
    persistent_ = moveAside(*text);
}

bool WebKeyValueStore::moveAside(const std::string& text) {
    const std::string target = asideKey(storage_, key_);
    if (storage_.set(target, text) != StorageResult::Ok) {
        engine::log("store: the saved progress under %s could not be read and cannot be copied aside; it is "
                    "left as it is and progress is kept only while this page is open",
                    key_.c_str());
        return false;
    }
    movedAside_ = target;
    storage_.remove(key_);
    engine::log("store: the saved progress under %s could not be read as a settings store; copied it to %s "
                "and started a fresh one",
                key_.c_str(), target.c_str());
    return true;
}

int WebKeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    auto it = contents_.values.find(key);
    return it == contents_.values.end() ? defaultValue : it->second;
}

void WebKeyValueStore::setIntegerForKey(const std::string& key, int value) {
    auto it = contents_.values.find(key);
    if (it != contents_.values.end() && it->second == value) return;
    contents_.values[key] = value;
    contents_.unreadable.erase(key);
    dirty_ = true;
}

void WebKeyValueStore::flush() {
    if (!dirty_ || !persistent_) return;
    switch (storage_.set(key_, encode(contents_))) {
        case StorageResult::Ok:
            dirty_ = false;
            warnedFull_ = false;
            return;
        case StorageResult::Full:
            if (!warnedFull_) {
                engine::log("store: the browser's storage is full; progress is kept while this page is open and "
                            "saved as soon as there is room");
            }
            warnedFull_ = true;
            return;
        case StorageResult::Unavailable:
            engine::log("store: the browser's storage refused the save; progress is kept only while this page is "
                        "open");
            persistent_ = false;
            return;
    }
}

std::string WebKeyValueStore::encode(const Contents& contents) {
    nlohmann::json values = nlohmann::json::object();
    for (auto& [key, json] : contents.unreadable) {
        nlohmann::json kept = nlohmann::json::parse(json, nullptr, false);
        if (!kept.is_discarded()) values[key] = std::move(kept);
    }
    for (auto& [key, value] : contents.values) values[key] = value;
    nlohmann::json doc;
    doc["format"] = kFormat;
    doc["values"] = std::move(values);
    // Keys are kept as the game wrote them; bytes that are no UTF-8 are replaced.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<WebKeyValueStore::Contents> WebKeyValueStore::decode(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || doc.size() != 2) return std::nullopt;
    auto format = doc.find("format");
    auto values = doc.find("values");
    if (format == doc.end() || !format->is_number_integer() || *format != kFormat) return std::nullopt;
    if (values == doc.end() || !values->is_object()) return std::nullopt;
    Contents out;
    for (auto it = values->begin(); it != values->end(); ++it) {
        bool fits = false;
        if (it->is_number_unsigned()) {
            fits = it->get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
        } else if (it->is_number_integer()) {
            const long long v = it->get<long long>();
            fits = v >= INT_MIN && v <= INT_MAX;
        }
        if (fits) {
            out.values[it.key()] = static_cast<int>(it->get<long long>());
        } else {
            out.unreadable[it.key()] = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    return out;
}

}  // namespace corvanta::web
