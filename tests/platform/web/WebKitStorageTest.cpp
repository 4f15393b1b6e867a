// The local kit's record in the browser's storage, text values among it (built and run by
// tests/wasm under node).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/web/StorageArea.h"
#include "platform/web/WebKeyValueStore.h"
#include "platform/web/WebKitStorage.h"
#include "support/EngineTestEnv.h"

namespace {

using corvanta::web::MemoryStorageArea;
using corvanta::web::WebKitStorage;

// Checks how the kit's achievements, scores and texts, and the settings' integers, are turned into
// JSON and read back. The fixture's tests work through WebKitStorage objects built over one
// in-memory area: what one object saves, a later object over the same area must find, which is how
// a reloaded page is played. The tests after them need no area and call the encode and decode
// functions directly, comparing exact bytes and listing which inputs are refused. Log messages are
// read from the test environment's app.
class WebKitStorageTest : public ::testing::Test {
protected:
    enginetest::EngineTestEnv env;
    MemoryStorageArea area;
};

TEST_F(WebKitStorageTest, TextValuesAreReplacedAndSurviveANewPageBesideTheRecords) {
    {
        // The inner scope ends this storage before the next is built, so what the second one loads
        // can only have come through the area.
        WebKitStorage storage(area);
        ASSERT_TRUE(storage.ready());
        EXPECT_TRUE(storage.insertAchievement("endless20", 100));
        EXPECT_TRUE(storage.saveText("token", "first"));
        EXPECT_TRUE(storage.saveText("token", "second"));
        EXPECT_TRUE(storage.saveText("outbox", R"({"format":1,"items":[]})"));
        // The length is passed because a string built from the bare literal would stop at the zero
        // byte: a, zero, b, newline and the three bytes of one UTF-8 character make 7. The quotes
        // in the name must survive JSON escaping too.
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
    // Put in place before the storage is built over the area. It has no "texts" member at all,
    // which must read as no texts and not as damage.
    area.values()[WebKitStorage::kKey] =
        R"({"format":1,"achievements":[{"name":"endless50","at":5}],"scores":[{"board":"tahard","score":3,"at":6}]})";
    {
        WebKitStorage storage(area);
        ASSERT_TRUE(storage.ready());
        EXPECT_EQ(storage.loadText("token"), std::nullopt);
        // Saving a text writes to a record that already has entries, so the checks below would
        // catch a save that dropped the achievement or the score.
        EXPECT_TRUE(storage.saveText("token", "t"));
    }
    WebKitStorage storage(area);
    EXPECT_EQ(storage.loadText("token"), "t");
    ASSERT_EQ(storage.loadAchievements().size(), 1u);
    EXPECT_EQ(storage.loadAchievements()[0].name, "endless50");
    ASSERT_EQ(storage.loadScores().size(), 1u);
    EXPECT_EQ(storage.loadScores()[0].board, "tahard");
    EXPECT_TRUE(env.app.logs.empty());
}

TEST_F(WebKitStorageTest, DamagedTextsSetTheWholeRecordAsideAndStartAfresh) {
    // Both are well-formed JSON with a known format, so only the types are wrong: first a list
    // where the texts' object belongs, then a number where a text belongs.
    const char* damaged[] = {
        R"({"format":1,"achievements":[],"scores":[],"texts":[]})",
        R"({"format":1,"achievements":[],"scores":[],"texts":{"token":7}})",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // Drops what the previous round left, so a copy found below belongs to this round.
        area.values().clear();
        area.values()[WebKitStorage::kKey] = text;
        WebKitStorage storage(area);
        EXPECT_TRUE(storage.ready());
        EXPECT_EQ(storage.loadText("token"), std::nullopt);
        bool keptAside = false;
        // Searches by value, so the test does not depend on the name the copy is kept under.
        for (const auto& [key, value] : area.values()) keptAside = keptAside || value == text;
        EXPECT_TRUE(keptAside);
        EXPECT_TRUE(storage.saveText("token", "fresh"));
    }
}

TEST_F(WebKitStorageTest, AFullStorageRefusesTheTextAndKeepsWhatWasThere) {
    WebKitStorage storage(area);
    ASSERT_TRUE(storage.saveText("token", "kept"));
    // Lowered only after the first save, which has to fit. The 200 characters of the next text
    // exceed 64 by themselves.
    area.setCapacity(64);
    EXPECT_FALSE(storage.saveText("outbox", std::string(200, 'x')));
    EXPECT_TRUE(env.app.logged("storage is full"));
    // A new storage reads the area itself, which shows that the refused write did not replace the
    // earlier record there.
    WebKitStorage again(area);
    EXPECT_EQ(again.loadText("token"), "kept");
    EXPECT_EQ(again.loadText("outbox"), std::nullopt);
}



// The texts kept in the browser's storage are exactly as older builds wrote them.
TEST(WebStoredTexts, TheKitsRecordIsWrittenByteForByteAsBefore) {
    WebKitStorage::Record record;
    record.achievements.push_back({"endless20", 100});
    // The lowest int, written as a subtraction because 2147483648 does not fit in an int, with the
    // highest signed 64-bit time.
    record.scores.push_back({"taeasy", -2147483647 - 1, 9223372036854775807});
    record.texts["b"] = "x\"\n";
    // The final C3 starts a two-byte character that never ends. It is written as EF BF BD, the
    // replacement character, so this text does not come back as it went in.
    record.texts["a"] = "\xE7\x8E\xA9\xC3";
    // Names come out in alphabetical order at each level and without spaces: "a" precedes "b"
    // although it was added second.
    EXPECT_EQ(WebKitStorage::encode(record),
              "{\"achievements\":[{\"at\":100,\"name\":\"endless20\"}],\"format\":1,\"scores\":[{\"at\":"
              "9223372036854775807,\"board\":\"taeasy\",\"score\":-2147483648}],\"texts\":{\"a\":\"\xE7\x8E\xA9\xEF\xBF\xBD\","
              "\"b\":\"x\\\"\\n\"}}");
    WebKitStorage::Record back;
    ASSERT_TRUE(WebKitStorage::decode(WebKitStorage::encode(record), back));
    EXPECT_EQ(back.scores[0].score, -2147483647 - 1);
    EXPECT_EQ(back.scores[0].submittedAt, 9223372036854775807);
    EXPECT_EQ(back.texts["a"], "\xE7\x8E\xA9\xEF\xBF\xBD");
}

TEST(WebStoredTexts, TheKitsRecordReadsAsBeforeAndRefusesWhatItCannotKeep) {
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    // The two required lists without braces or a format, so that each case can add its own around
    // them.
    const std::string empty = R"("achievements":[],"scores":[])";
    // The limits are exact: the score 2147483648 is one past the highest int and refused, while
    // the time -9223372036854775808 is the lowest 64-bit value and accepted. A format of 1.0
    // counts as 1 here, though the settings store below refuses it.
    const Case cases[] = {
        {"a format written 1.0", R"({"format":1.0,)" + empty + "}", true},
        {"a later format", R"({"format":2,)" + empty + "}", false},
        {"the last of repeated texts", R"({"format":1,)" + empty + R"(,"texts":{"k":"a","k":"b"}})", true},
        {"a score past int", R"({"format":1,"achievements":[],"scores":[{"board":"x","score":2147483648,"at":1}]})", false},
        {"a time at the limit", R"({"format":1,"achievements":[{"name":"n","at":-9223372036854775808}],"scores":[]})", true},
        {"a time written 1.5", R"({"format":1,"achievements":[{"name":"n","at":1.5}],"scores":[]})", false},
        {"a missing name", R"({"format":1,"achievements":[{"at":1}],"scores":[]})", false},
        {"escaped texts", R"({"format":1,)" + empty + R"(,"texts":{"\u00e9":"\ud83d\ude00\u0000"}})", true},
        {"a lone surrogate", R"({"format":1,)" + empty + R"(,"texts":{"k":"\ud83d"}})", false},
        {"cut short", R"({"format":1,"achievements":[)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebKitStorage::Record record;
        EXPECT_EQ(WebKitStorage::decode(c.text, record), c.read);
    }
    WebKitStorage::Record record;
    ASSERT_TRUE(WebKitStorage::decode(R"({"format":1,)" + empty + R"(,"texts":{"k":"a","k":"b","\u00e9":"\ud83d\ude00"}})",
                                      record));
    EXPECT_EQ(record.texts["k"], "b");
    EXPECT_EQ(record.texts["\xC3\xA9"], "\xF0\x9F\x98\x80");
}

TEST(WebStoredTexts, TheSettingsStoreKeepsWhatItCannotReadAndWritesItBackAsBefore) {
    using corvanta::web::WebKeyValueStore;
    // "a" appears twice and its last value, 3, counts. "b" is the highest int and readable; "big"
    // is one more and is not.
    const auto contents = WebKeyValueStore::decode(
        R"({"values":{"b":2147483647,"a":-2147483648,"big":2147483648,"f":1.5,"o":{"z":1,"y":[true,null]},)"
        R"("s":"\u00e9","a":3},"format":1})");
    ASSERT_TRUE(contents);
    const std::map<std::string, int> values = {{"a", 3}, {"b", 2147483647}};
    // What is not an int is kept as JSON text, not as its plain value: "s" keeps its quotes, and
    // the members of "o" are put in order, y before z.
    const std::map<std::string, std::string> unreadable = {
        {"big", "2147483648"}, {"f", "1.5"}, {"o", R"({"y":[true,null],"z":1})"}, {"s", "\"\xC3\xA9\""}};
    EXPECT_EQ(contents->values, values);
    EXPECT_EQ(contents->unreadable, unreadable);
    EXPECT_EQ(WebKeyValueStore::encode(*contents),
              "{\"format\":1,\"values\":{\"a\":3,\"b\":2147483647,\"big\":2147483648,\"f\":1.5,"
              "\"o\":{\"y\":[true,null],\"z\":1},\"s\":\"\xC3\xA9\"}}");
    // A value set since stands in for what could not be read under its name.
    WebKeyValueStore::Contents changed = *contents;
    // "big" is now in both maps. The encoded text must hold it once, with the 5 from the values.
    changed.values["big"] = 5;
    EXPECT_EQ(WebKeyValueStore::encode(changed),
              "{\"format\":1,\"values\":{\"a\":3,\"b\":2147483647,\"big\":5,\"f\":1.5,"
              "\"o\":{\"y\":[true,null],\"z\":1},\"s\":\"\xC3\xA9\"}}");

    // In order: an unknown member, a format that is not written as an integer, a list for the
    // values, a missing closing brace, and no format.
    const char* refused[] = {
        R"({"format":1,"values":{},"more":0})",
        R"({"format":1.0,"values":{}})",
        R"({"format":1,"values":[]})",
        R"({"format":1,"values":{"a":1})",
        R"({"values":{}})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WebKeyValueStore::decode(text));
    }
    // A repeated format is not counted as an extra member, unlike "more" above.
    EXPECT_TRUE(WebKeyValueStore::decode(R"({"format":1,"format":1,"values":{}})"));
}

}  // namespace
