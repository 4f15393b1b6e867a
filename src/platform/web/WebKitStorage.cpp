#include "platform/web/WebKitStorage.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "platform/web/WebKeyValueStore.h"

namespace corvanta::web {

WebKitStorage::WebKitStorage(StorageArea& storage, std::string key) : storage_(storage), key_(std::move(key)) {
    if (!storage_.available()) return;  // the settings store has said so already
    const std::optional<std::string> text = storage_.get(key_);
    if (!text || decode(*text, record_)) {
        ready_ = true;
        return;
    }
    record_ = {};
    const std::string target = asideKey(storage_, key_);
    if (storage_.set(target, *text) != StorageResult::Ok) {
        engine::log("kit: the saved achievements and scores under %s could not be read and cannot be copied "
                    "aside; they are left as they are and new ones are kept only while this page is open",
                    key_.c_str());
        return;
    }
    storage_.remove(key_);
    engine::log("kit: the saved achievements and scores under %s could not be read; copied them to %s and "
                "started afresh",
                key_.c_str(), target.c_str());
    ready_ = true;
}

bool WebKitStorage::insertAchievement(const std::string& name, long long unlockedAt) {
    record_.achievements.push_back({name, unlockedAt});
    return save();
}

bool WebKitStorage::insertScore(const std::string& board, int score, long long submittedAt) {
    record_.scores.push_back({board, score, submittedAt});
    return save();
}

std::optional<std::string> WebKitStorage::loadText(const std::string& key) {
    auto it = record_.texts.find(key);
    if (it == record_.texts.end()) return std::nullopt;
    return it->second;
}

bool WebKitStorage::saveText(const std::string& key, const std::string& value) {
    record_.texts[key] = value;
    return save();
}

bool WebKitStorage::save() {
    if (!ready_) return false;
    const StorageResult result = storage_.set(key_, encode(record_));
    if (result == StorageResult::Ok) return true;
    engine::log("kit: could not save the achievements and scores (%s); they are kept while this page is open",
                result == StorageResult::Full ? "the browser's storage is full" : "the storage refused it");
    return false;
}

std::string WebKitStorage::encode(const Record& record) {
    nlohmann::json doc;
    doc["format"] = 1;
    doc["achievements"] = nlohmann::json::array();
    for (const auto& a : record.achievements) doc["achievements"].push_back({{"name", a.name}, {"at", a.unlockedAt}});
    doc["scores"] = nlohmann::json::array();
    for (const auto& s : record.scores) {
        doc["scores"].push_back({{"board", s.board}, {"score", s.score}, {"at", s.submittedAt}});
    }
    doc["texts"] = nlohmann::json::object();
    for (const auto& [key, value] : record.texts) doc["texts"][key] = value;
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WebKitStorage::decode(const std::string& text, Record& record) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto format = doc.find("format");
    auto a = doc.find("achievements");
    auto s = doc.find("scores");
    auto t = doc.find("texts");
    if (format == doc.end() || *format != 1 || a == doc.end() || !a->is_array() || s == doc.end() ||
        !s->is_array() || (t != doc.end() && !t->is_object())) {
        return false;
    }
    Record out;
    for (const auto& e : *a) {
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("at") ||
            !e["at"].is_number_integer()) {
            return false;
        }
        out.achievements.push_back({e["name"].get<std::string>(), e["at"].get<long long>()});
    }
    for (const auto& e : *s) {
        if (!e.is_object() || !e.contains("board") || !e["board"].is_string() || !e.contains("score") ||
            !e["score"].is_number_integer() || !e.contains("at") || !e["at"].is_number_integer()) {
            return false;
        }
        const long long score = e["score"].get<long long>();
        if (score < INT_MIN || score > INT_MAX) return false;
        out.scores.push_back({e["board"].get<std::string>(), static_cast<int>(score), e["at"].get<long long>()});
    }
    if (t != doc.end()) {
        for (const auto& [key, value] : t->items()) {
            if (!value.is_string()) return false;
            out.texts[key] = value.get<std::string>();
        }
    }
    record = std::move(out);
    return true;
}

}  // namespace corvanta::web
