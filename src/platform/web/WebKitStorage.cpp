#include "platform/web/WebKitStorage.h"

#include <climits>

#include "engine/platform/Platform.h"
#include "platform/json/JsonText.h"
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
    // Names in byte order, as the kept texts have them.
    json::Writer w;
    w.beginObject().key("achievements").beginArray();
    for (const auto& a : record.achievements) {
        w.beginObject().key("at").integer(a.unlockedAt).key("name").string(a.name).endObject();
    }
    w.endArray().key("format").integer(1).key("scores").beginArray();
    for (const auto& s : record.scores) {
        w.beginObject().key("at").integer(s.submittedAt).key("board").string(s.board).key("score").integer(s.score);
        w.endObject();
    }
    w.endArray().key("texts").beginObject();
    for (const auto& [key, value] : record.texts) w.key(key).string(value);
    w.endObject().endObject();
    return w.take();
}

namespace {

bool stringField(const json::Value& e, const char* name, std::string& out) {
    const json::Value* v = json::member(e, name);
    if (!v || !v->IsString()) return false;
    out = json::stringOf(*v);
    return true;
}

// An integer field; one above LLONG_MAX wraps, as these texts have always been read.
bool integerField(const json::Value& e, const char* name, long long& out) {
    const json::Value* v = json::member(e, name);
    if (!v || !json::isInteger(*v)) return false;
    out = json::integerOf(*v);
    return true;
}

}  // namespace

bool WebKitStorage::decode(const std::string& text, Record& record) {
    json::Document doc;
    if (!doc.parse(text) || !doc.root().IsObject()) return false;
    const json::Value& root = doc.root();
    const json::Value* a = json::member(root, "achievements");
    const json::Value* s = json::member(root, "scores");
    const json::Value* t = json::member(root, "texts");
    if (!json::numberIs(json::member(root, "format"), 1) || !a || !a->IsArray() || !s || !s->IsArray() ||
        (t && !t->IsObject())) {
        return false;
    }
    Record out;
    for (const json::Value& e : a->GetArray()) {
        local_kit::StoredAchievement achievement;
        if (!e.IsObject() || !stringField(e, "name", achievement.name) || !integerField(e, "at", achievement.unlockedAt)) {
            return false;
        }
        out.achievements.push_back(std::move(achievement));
    }
    for (const json::Value& e : s->GetArray()) {
        local_kit::StoredScore score;
        long long value = 0;
        if (!e.IsObject() || !stringField(e, "board", score.board) || !integerField(e, "score", value) ||
            !integerField(e, "at", score.submittedAt) || value < INT_MIN || value > INT_MAX) {
            return false;
        }
        score.score = static_cast<int>(value);
        out.scores.push_back(std::move(score));
    }
    if (t) {
        for (const auto& [key, value] : json::members(*t)) {
            if (!value->IsString()) return false;
            out.texts[std::string(key)] = json::stringOf(*value);
        }
    }
    record = std::move(out);
    return true;
}

}  // namespace corvanta::web
