// The local kit on the desktop: its records in an SQLite database.
#include "platform/local_kit/KitDatabase.h"
#include "platform/local_kit/LocalServicesKit.h"

namespace local_kit {

LocalServicesKit::LocalServicesKit(sqlite3* db, LocalKitTexts texts)
    : LocalServicesKit(std::make_unique<KitDatabase>(db), std::move(texts)) {}

LocalServicesKit::LocalServicesKit(const std::string& path, LocalKitTexts texts)
    : LocalServicesKit(std::make_unique<KitDatabase>(path), std::move(texts)) {}

std::unique_ptr<LocalServicesKit> makeLocalServicesKit(sqlite3* db, LocalKitTexts texts) {
    return std::make_unique<LocalServicesKit>(db, std::move(texts));
}

}  // namespace local_kit
