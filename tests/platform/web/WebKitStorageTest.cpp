// The local kit's record in the browser's storage, text values among it (built and run by
// tests/wasm under node).
#include <gtest/gtest.h>

#include <string>

#include "platform/web/StorageArea.h"
#include "platform/web/WebKitStorage.h"
#include "support/EngineTestEnv.h"

namespace {

using corvanta::web::MemoryStorageArea;
using corvanta::web::WebKitStorage;

// The area stands for the browser's storage and outlives each WebKitStorage made on it, so a
// second one on the same area plays the part of a new page.
class WebKitStorageTest : public ::testing::Test {
protected:
    enginetest::EngineTestEnv env;
    MemoryStorageArea area;
};

TEST_F(WebKitStorageTest, TextValuesAreReplacedAndSurviveANewPageBesideTheRecords) {
    {
        WebKitStorage storage(area);
        ASSERT_TRUE(storage.ready());
        EXPECT_TRUE(storage.insertAchievement("endless20", 100));
        EXPECT_TRUE(storage.saveText("token", "first"));
        EXPECT_TRUE(storage.saveText("token", "second"));
        EXPECT_TRUE(storage.saveText("outbox", R"({"format":1,"items":[]})"));
        // The length is explicit because the value holds a NUL: a, NUL, b, newline and a
        // three-byte character make 7 bytes. The quotes in the key need escaping in the JSON
        // record.
        EXPECT_TRUE(storage.saveText("odd \"key\"", std::string("a\0b\n\xe7\x8e\xa9", 7)));
        EXPECT_TRUE(storage.insertScore("taeasy", 9, 200));
    }
    WebKitStorage storage(area);
    EXPECT_EQ(storage.loadText("token"), "second");
    EXPECT_EQ(storage.loadText("outbox"), R"({"format":1,"items":[]})");
    EXPECT_EQ(storage.loadText("odd \"key\""), std::string("a\0b\n\xe7\x8e\xa9", 7));
    EXPECT_EQ(storage.loadText("never saved"), std::nullopt);
    ASSERT_EQ(storage.loadAchievements().size(), 1u);
    ASSERT_EQ(storage.loadScores().size(), 1u);
    EXPECT_EQ(storage.loadScores()[0].score, 9);
}

TEST_F(WebKitStorageTest, ARecordKeptBeforeThereWereTextsStillReadsAndKeepsItsEntries) {
    // Written straight into the area, with no "texts" member, so the storage has to read a record
    // it did not write.
    area.values()[WebKitStorage::kKey] =
        R"({"format":1,"achievements":[{"name":"endless50","at":5}],"scores":[{"board":"tahard","score":3,"at":6}]})";
    {
        WebKitStorage storage(area);
        ASSERT_TRUE(storage.ready());
        EXPECT_EQ(storage.loadText("token"), std::nullopt);
        // Saving rewrites the record, which must carry the older achievement and score along.
        EXPECT_TRUE(storage.saveText("token", "t"));
    }
    WebKitStorage storage(area);
    EXPECT_EQ(storage.loadText("token"), "t");
    ASSERT_EQ(storage.loadAchievements().size(), 1u);
    EXPECT_EQ(storage.loadAchievements()[0].name, "endless50");
    ASSERT_EQ(storage.loadScores().size(), 1u);
    EXPECT_EQ(storage.loadScores()[0].board, "tahard");
    // An absent "texts" is not damage, so nothing is logged.
    EXPECT_TRUE(env.app.logs.empty());
}

TEST_F(WebKitStorageTest, DamagedTextsSetTheWholeRecordAsideAndStartAfresh) {
    // Both are valid JSON of the wrong shape: an array in place of the object, then a number as a
    // text.
    const char* damaged[] = {
        R"({"format":1,"achievements":[],"scores":[],"texts":[]})",
        R"({"format":1,"achievements":[],"scores":[],"texts":{"token":7}})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        area.values().clear();
        area.values()[WebKitStorage::kKey] = text;
        WebKitStorage storage(area);
        EXPECT_TRUE(storage.ready());
        EXPECT_EQ(storage.loadText("token"), std::nullopt);
        bool keptAside = false;
        // Searches by value under every key, so the test does not depend on the name used for the
        // copy.
        for (const auto& [key, value] : area.values()) keptAside = keptAside || value == text;
        EXPECT_TRUE(keptAside);
        EXPECT_TRUE(storage.saveText("token", "fresh"));
    }
}

TEST_F(WebKitStorageTest, AFullStorageRefusesTheTextAndKeepsWhatWasThere) {
    WebKitStorage storage(area);
    ASSERT_TRUE(storage.saveText("token", "kept"));
    // The limit drops only after "kept" is stored; 200 characters cannot fit in 64.
    area.setCapacity(64);
    EXPECT_FALSE(storage.saveText("outbox", std::string(200, 'x')));
    EXPECT_TRUE(env.app.logged("storage is full"));
    // A second storage reads what the area really holds, not what the first one has in memory.
    WebKitStorage again(area);
    EXPECT_EQ(again.loadText("token"), "kept");
    EXPECT_EQ(again.loadText("outbox"), std::nullopt);
}

}  // namespace
