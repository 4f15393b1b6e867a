#pragma once
// Text values under text keys in the browser's storage (localStorage), behind an
// interface so the stores above it can be tried on a map.
#include <map>
#include <optional>
#include <string>

namespace corvanta::web {

enum class StorageResult { Ok, Full, Unavailable };

class StorageArea {
public:
    virtual ~StorageArea() = default;
    // False when the storage cannot be reached at all (disabled, private mode).
    virtual bool available() = 0;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    // One value replaced as a whole: either the old or the new value is kept.
    virtual StorageResult set(const std::string& key, const std::string& value) = 0;
    virtual StorageResult remove(const std::string& key) = 0;
};

// The page's localStorage.
class LocalStorageArea : public StorageArea {
public:
    bool available() override;
    std::optional<std::string> get(const std::string& key) override;
    StorageResult set(const std::string& key, const std::string& value) override;
    StorageResult remove(const std::string& key) override;
};

// A map in memory, with a size limit (for tests, and for the game when storage is off).
class MemoryStorageArea : public StorageArea {
public:
    bool available() override { return available_; }
    std::optional<std::string> get(const std::string& key) override;
    StorageResult set(const std::string& key, const std::string& value) override;
    StorageResult remove(const std::string& key) override;

    void setAvailable(bool available) { available_ = available; }
    void setCapacity(size_t bytes) { capacity_ = bytes; }
    std::map<std::string, std::string>& values() { return values_; }

private:
    bool available_ = true;
    size_t capacity_ = 5 * 1024 * 1024;
    std::map<std::string, std::string> values_;
};

}  // namespace corvanta::web
