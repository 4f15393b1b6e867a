// Stage files: splitting, the atoi rule, the reader's answers for short and long texts,
// the log lines of FileOperation and the step to the next stage.
#include <gtest/gtest.h>

#include <climits>

#include "support/TestPlatform.h"
#include "data/DataManager.h"
#include "data/FileOperation.h"
#include "data/StageText.h"

using coretest::gridOf;

namespace {

// The text of the store's default board: a 3 x 3 block at rows 1-3, columns 1-3.
const std::string kDefaultText =
    "-1,-1,-1,-1,-1,-1|-1,1,2,1,-1,-1|-1,0,1,2,-1,-1|-1,1,2,1,-1,-1|-1,-1,-1,-1,-1,-1|-1,-1,-1,-1,-1,-1+"
    "-1,-1,-1,-1,-1,-1|-1,0,0,0,-1,-1|-1,0,2,0,-1,-1|-1,0,0,0,-1,-1|-1,-1,-1,-1,-1,-1|-1,-1,-1,-1,-1,-1";

// In `gridOf` a '.' stands for -1 (no cell) and a digit for its own code, so ".121.." is the row
// "-1,1,2,1,-1,-1" of the text above.
const Grid kDefaultBorders = gridOf({"......", ".121..", ".012..", ".121..", "......", "......"});
const Grid kDefaultPieces = gridOf({"......", ".000..", ".020..", ".000..", "......", "......"});

// N separators give N + 1 pieces: a separator at the end or next to another adds an empty piece,
// and an empty text is still one empty piece, not none.
TEST(StringSplit, KeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(DataManager::string_split("a||b", '|'), (V{"a", "", "b"}));
    EXPECT_EQ(DataManager::string_split("", '|'), (V{""}));
    EXPECT_EQ(DataManager::string_split("abc", '|'), (V{"abc"}));
    EXPECT_EQ(DataManager::string_split("|", '|'), (V{"", ""}));
    EXPECT_EQ(DataManager::string_split("1,2,", ','), (V{"1", "2", ""}));
}

// Leading white space and one sign are skipped, then digits count up to the first other character.
// With no digit directly after the sign the value is 0, which is why "+ 2" and "--1" give 0 while
// "4 5" gives 4.
TEST(StageValue, ReadsAsAtoiDoes) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"7", 7},         {"-1", -1},       {"+3", 3},           {"  12", 12},
        {"\t\n\v\f\r5", 5}, {"-1\n", -1},   {"3x", 3},           {"4 5", 4},
        {"x3", 0},        {"", 0},          {"-", 0},            {" + 2", 0},
        {"--1", 0},       {"-0", 0},        {"007", 7},          {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        // Beyond 32 bits atoi has no defined answer; the reader saturates.
        {"2147483648", INT32_MAX}, {"99999999999999999999", INT32_MAX}, {"-99999999999999", INT32_MIN},
    };
    // The quotes in the failure message make the empty and white-space texts visible.
    for (const Case& c : cases) EXPECT_EQ(stage_text::toInt(c.text), c.value) << '"' << c.text << '"';
}

// Each test gets its own store and its own in-memory files. `platform_` is declared before
// `data_`, so it is set up first and outlives the store that reads through it.
class StageReader : public ::testing::Test {
protected:
    // Loads `text` as stage file 5 into a fresh store.
    void load(const std::string& text) {
        platform_.files.files["s5.dat"] = text;
        data_.loadStageDataFromFile(5, "s");
    }
    coretest::TestPlatform platform_;
    DataManager data_;
};

TEST_F(StageReader, ReadsBothGrids) {
    // Both grids start full of 7, a code the default board doesn't use, so a cell the reader
    // failed to write would show, also outside the 3 x 3 block.
    data_.borders = filledGrid(7);
    data_.pieces = filledGrid(7);
    load(kDefaultText);
    EXPECT_EQ(data_.borders, kDefaultBorders);
    EXPECT_EQ(data_.pieces, kDefaultPieces);
    EXPECT_EQ(data_.curStage, -1);  // the caller sets it
    EXPECT_EQ(platform_.files.reads, std::vector<std::string>{"s5.dat"});
}

TEST_F(StageReader, NamesTheFileFromPrefixAndNumber) {
    platform_.files.files["ta2.dat"] = kDefaultText;
    data_.loadStageDataFromFile(2, "ta");
    EXPECT_EQ(platform_.files.reads, std::vector<std::string>{"ta2.dat"});
    EXPECT_EQ(data_.pieces, kDefaultPieces);
}

TEST_F(StageReader, MissingOrEmptyFileGivesABoardWithoutCells) {
    // No file of that name was added, so this is the missing case; the empty file follows below.
    data_.loadStageDataFromFile(9, "s");
    EXPECT_EQ(data_.borders, filledGrid(CellCode::NoCell));
    EXPECT_EQ(data_.pieces, filledGrid(CellCode::NoCell));
    // The load above already left the grid without cells. Putting a real board back proves that
    // the empty file overwrites it.
    data_.borders = kDefaultBorders;
    load("");
    EXPECT_EQ(data_.borders, filledGrid(CellCode::NoCell));
}

TEST_F(StageReader, IgnoresWhatFollowsTheNumbers) {
    // A final line break, a seventh value in a row, a seventh row and a third grid.
    std::string text = kDefaultText + "\n";
    load(text);
    // The last value is now "-1\n". It must still read as -1, because the number ends at the line
    // break.
    EXPECT_EQ(data_.pieces[5][5], -1);
    EXPECT_EQ(data_.pieces, kDefaultPieces);

    text = kDefaultText;
    // The first match is row 1 of the target grid. It gets a seventh value, 5, which must neither
    // be stored nor shift the rows after it.
    text.replace(text.find("|-1,1,2,1,-1,-1|"), 16, "|-1,1,2,1,-1,-1,5|");
    // The added row of ones becomes row seven of the pieces grid, and everything after the next
    // '+' lies beyond the two grids a stage has.
    load(text + "|1,1,1,1,1,1+" + kDefaultText);
    EXPECT_EQ(data_.borders, kDefaultBorders);
    EXPECT_EQ(data_.pieces, kDefaultPieces);
}

// A value that is absent reads as no cell (-1), but one that is present and empty reads as Empty
// (0). The cases keep these two apart, and each of them must also log the complaint.
TEST_F(StageReader, MissingPartsReadAsNoCell) {
    struct Case {
        const char* name;
        std::string text;
        Grid borders, pieces;
    };
    const std::string bordersText = kDefaultText.substr(0, kDefaultText.find('+'));
    const Grid noCells = filledGrid(CellCode::NoCell);
    // In the last case "1,,2" gives 1, 0, 2, then "," gives two zeros and the empty third row one
    // zero. After the '+' the "," gives two zeros again; the rest of both grids stays -1.
    const Case cases[] = {
        {"only the target grid", bordersText, kDefaultBorders, noCells},
        // An empty half is one row holding one empty value: Empty, as atoi reads it.
        {"target grid and a '+'", bordersText + "+", kDefaultBorders, gridOf({"0....."})},
        {"two rows", "1,2,3,4,5,6|0,0,0,0,0,0", gridOf({"123456", "000000"}), noCells},
        {"short rows", "1,2|3+4", gridOf({"12....", "3....."}), gridOf({"4....."})},
        {"empty values", "1,,2|,|+,", gridOf({"102...", "00....", "0....."}), gridOf({"00...."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one platform, so without this the count and the index below would
        // include the lines of earlier cases.
        platform_.app.logs.clear();
        load(c.text);
        EXPECT_EQ(data_.borders, c.borders);
        EXPECT_EQ(data_.pieces, c.pieces);
        ASSERT_EQ(platform_.app.logs.size(), 3u);  // name, content, the complaint
        EXPECT_EQ(platform_.app.logs[2], "stage file s5.dat is incomplete: the missing values read as no cell\n");
    }
}

TEST_F(StageReader, NonNumbersReadAsEmpty) {
    std::string text = kDefaultText;
    // The first match starts at row 1, column 0, so "x" takes the place of a -1 there. It reads as
    // 0, which turns a spot without a cell into an empty cell.
    text.replace(text.find("-1,1,2,1"), 8, "x,1,2,1");
    load(text);
    EXPECT_EQ(data_.borders[1][0], CellCode::Empty);
}

TEST_F(StageReader, LogsCodesOutsideTheCellCodes) {
    std::string text = kDefaultText;
    // Turns the 2 at row 1, column 2 into 42. The reader stores the code unchanged and only logs
    // the complaint, so code that uses the grid can meet it.
    text.replace(text.find("-1,1,2,1"), 8, "-1,1,42,1");
    load(text);
    EXPECT_EQ(data_.borders[1][2], 42);
    EXPECT_EQ(platform_.app.logs.back(), "stage file s5.dat holds codes other than -1 to 7\n");
}

// A missing file returns the same empty text as an empty one and still logs both lines, so neither
// the result nor the log tells the two apart.
TEST(FileOperation, LogsTheNameAndTheContent) {
    coretest::TestPlatform platform;
    platform.files.files["s1.dat"] = "1,2";
    EXPECT_EQ(FileOperation::readFile("s1.dat"), "1,2");
    EXPECT_EQ(FileOperation::readFile("none.dat"), "");
    EXPECT_EQ(platform.app.logs, (std::vector<std::string>{
                                      "VORNIK: filename: s1.dat\n", "VORNIK: output: 1,2\n",
                                      "VORNIK: filename: none.dat\n", "VORNIK: output: \n"}));
}

TEST(NextStage, StepsOnAndWrapsToStageOneAfterTheLastFile) {
    coretest::TestPlatform platform;
    std::string second = kDefaultText;
    // "0,2,0" occurs once, in the middle row of the pieces grid. Stage 2 therefore differs from
    // stage 1 only in its centre piece, 1 instead of 2, which shows below which file was loaded.
    second.replace(second.find("0,2,0"), 5, "0,1,0");
    platform.files.files["s1.dat"] = kDefaultText;
    platform.files.files["s2.dat"] = second;
    DataManager data;

    data.curStage = 1;
    data.loadNextStageDataFromFile();
    EXPECT_EQ(data.curStage, 2);
    EXPECT_EQ(data.pieces[2][2], 1);

    // Drops the read of s2.dat, so that the list checked below holds just the second step.
    platform.files.reads.clear();
    data.loadNextStageDataFromFile();
    EXPECT_EQ(data.curStage, 1);
    EXPECT_EQ(data.pieces, kDefaultPieces);
    // The missing file is asked for once, then stage 1 is read.
    EXPECT_EQ(platform.files.reads, (std::vector<std::string>{"s3.dat", "s1.dat"}));

    // -1 is the value a store has before a stage is set, and INT32_MAX has no successor in 32
    // bits. Both must lead to stage 1.
    for (int from : {-1, INT32_MAX}) {
        data.curStage = from;
        data.loadNextStageDataFromFile();
        EXPECT_EQ(data.curStage, 1) << "from " << from;
    }
}

// The comparison is of the whole text, so `format` has to write the same separators as the stage
// files, with no separator or line break at the end.
TEST(StageText, FormatIsTheInverseOfParse) {
    Grid b, p;
    const stage_text::ParseReport report = stage_text::parse(kDefaultText, b, p);
    EXPECT_TRUE(report.complete);
    EXPECT_TRUE(report.knownCodes);
    EXPECT_FALSE(report.extraParts);
    EXPECT_EQ(stage_text::format(b, p), kDefaultText);
}

}  // namespace
