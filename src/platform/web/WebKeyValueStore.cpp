#include "platform/web/WebKeyValueStore.h"

#include <ctime>

#include "engine/platform/Platform.h"
#include "platform/json/JsonText.h"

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
    // {"format":1,"values":{name:value,..}}: the values read as integers and, under the other
    // names, the ones that could not be, as they were read. Names in byte order; keys are kept
    // as the game wrote them, bytes that are no UTF-8 replaced.
    json::Writer w;
    w.beginObject().key("format").integer(kFormat).key("values").beginObject();
    auto value = contents.values.begin();
    auto unreadable = contents.unreadable.begin();
    while (value != contents.values.end() || unreadable != contents.unreadable.end()) {
        const bool takeValue = unreadable == contents.unreadable.end() ||
                               (value != contents.values.end() && value->first <= unreadable->first);
        if (takeValue) {
            if (unreadable != contents.unreadable.end() && unreadable->first == value->first) ++unreadable;
            w.key(value->first).integer(value->second);
            ++value;
            continue;
        }
        json::Document kept;
        if (kept.parse(unreadable->second)) w.key(unreadable->first).value(kept.root());
        ++unreadable;
    }
    w.endObject().endObject();
    return w.take();
}

std::optional<WebKeyValueStore::Contents> WebKeyValueStore::decode(const std::string& text) {
    json::Document doc;
    if (!doc.parse(text) || !doc.root().IsObject()) return std::nullopt;
    const std::map<std::string_view, const json::Value*> fields = json::members(doc.root());
    auto format = fields.find("format");
    auto values = fields.find("values");
    if (fields.size() != 2 || format == fields.end() || values == fields.end()) return std::nullopt;
    if (!format->second->IsInt64() || format->second->GetInt64() != kFormat || !values->second->IsObject()) {
        return std::nullopt;
    }
    Contents out;
    for (const auto& [name, value] : json::members(*values->second)) {
        if (value->IsInt()) {
            out.values[std::string(name)] = value->GetInt();
        } else {
            out.unreadable[std::string(name)] = json::Writer().value(*value).take();
        }
    }
    return out;
}

}  // namespace corvanta::web
