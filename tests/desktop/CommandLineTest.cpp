// The command line: what each option sets, and that a bad one stops with exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"

using corvanta::desktop::Options;
using corvanta::desktop::parseCommandLine;
using Orientation = corvanta::sdl::FrontEndConfig::Orientation;

namespace {

// Each test builds an argument list, runs it through the real parser by way of parse(), and checks
// the exit code, the filled options and the text written to the two streams. An empty exit means
// that the game would go on; a value means that the program would end with that code. Every call
// starts from fresh options, so no test depends on another. Larger groups of inputs stand in
// tables of cases, with a loop that applies the same checks to each row.
struct Parsed {
    std::optional<int> exit;
    Options options;
    std::string out, err;
};

// `scoresDefault`: the build's default score service address, as main() sets it.
Parsed parse(std::vector<const char*> args, const char* scoresDefault = "") {
    // The parser gets the program name at index 0, as in main(). The vector is taken by value, so
    // the insert leaves a caller's table row as it was; the daily test still searches its own
    // arguments from index 0.
    args.insert(args.begin(), "corvanta");
    Parsed p;
    // Set before parsing, so that --scores-url can replace it and a bad default is seen even when
    // no argument is given.
    p.options.scoresUrl = scoresDefault;
    std::ostringstream out, err;
    p.exit = parseCommandLine(static_cast<int>(args.size()), args.data(), p.options, "9.9.9", out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

}  // namespace

TEST(CommandLine, GoodOptionsFillTheFrontEndConfig) {
    Parsed p = parse({"--lang", "ja", "--landscape", "--window", "900x600", "--data-dir", "/tmp/d", "--mute",
                      "--offscreen", "--screenshot", "shot.png", "--frames", "12"});
    // This asks whether there is an exit code at all, not whether it is nonzero: a stop with code
    // 0 would fail here too.
    ASSERT_FALSE(p.exit) << p.err;
    const auto& fe = p.options.frontEnd;
    EXPECT_EQ(fe.language, "ja");
    EXPECT_EQ(fe.orientation, Orientation::Landscape);
    EXPECT_EQ(fe.windowWidth, 900);
    EXPECT_EQ(fe.windowHeight, 600);
    EXPECT_EQ(fe.dataDir, "/tmp/d");
    EXPECT_TRUE(fe.mute);
    EXPECT_TRUE(fe.offscreen);
    EXPECT_FALSE(fe.fullscreen);
    EXPECT_EQ(fe.screenshot, "shot.png");
    EXPECT_EQ(fe.frames, 12);
    EXPECT_FALSE(p.options.symbols);
    EXPECT_TRUE(parse({"--symbols"}).options.symbols);

    // An empty command line shows the defaults. For frames, 0 can only mean that the option was
    // not given, since an explicit --frames 0 is refused in BadArgumentsExitWithTwoAndSayWhy.
    Parsed none = parse({});
    ASSERT_FALSE(none.exit);
    EXPECT_EQ(none.options.frontEnd.orientation, Orientation::Portrait);
    EXPECT_EQ(none.options.frontEnd.windowWidth, 0);
    EXPECT_EQ(none.options.frontEnd.frames, 0);
    EXPECT_TRUE(none.options.frontEnd.language.empty());
}

TEST(CommandLine, StartOptionsChooseWhereTheGameBegins) {
    Parsed p = parse({"--mode", "stage", "--stage", "12"});
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_EQ(p.options.start.mode, "stage");
    EXPECT_EQ(p.options.start.stage, 12);
    p = parse({"--mode", "stage", "--stage", "60"});  // the last stage there is
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_EQ(p.options.start.stage, 60);
    p = parse({"--mode", "timeattack", "--difficulty", "3"});
    ASSERT_FALSE(p.exit) << p.err;
    EXPECT_EQ(p.options.start.difficulty, 3);
    // Each scene is given alone, because --scene together with --mode is refused.
    for (const char* scene : {"title", "stageselect", "timeattackselect", "dailyselect"}) {
        p = parse({"--scene", scene});
        ASSERT_FALSE(p.exit) << scene << ": " << p.err;
        EXPECT_EQ(p.options.start.scene, scene);
    }
    p = parse({});
    EXPECT_TRUE(p.options.start.mode.empty());
    EXPECT_TRUE(p.options.start.scene.empty());
}

// The daily puzzle of a date, or today's: a --date that is no date says so and the game
// goes on with today's puzzle.
TEST(CommandLine, DailyTakesADateAndADateThatIsNoneGivesToday) {
    struct Case {
        std::vector<const char*> args;
        const char* date;  // what the start keeps
        bool complains;    // a message on err
    };
    // 2028 is a leap year, so its 29 February is kept, while 30 February has the right form but is
    // no day. 1969-12-31 is a real day and still refused: it is the last one before 1970. Month
    // and day need two digits, and nothing may follow the date. The last row puts --date first, so
    // the parser must not demand --mode daily before it has read all the arguments.
    const std::vector<Case> cases = {
        {{"--mode", "daily"}, "", false},
        {{"--mode", "daily", "--date", "2026-12-31"}, "2026-12-31", false},
        {{"--mode", "daily", "--date", "2028-02-29"}, "2028-02-29", false},
        {{"--mode", "daily", "--date", "2026-02-30"}, "", true},
        {{"--mode", "daily", "--date", "1969-12-31"}, "", true},
        {{"--mode", "daily", "--date", "2026-1-5"}, "", true},
        {{"--mode", "daily", "--date", "tomorrow"}, "", true},
        {{"--date", "2026-12-31x", "--mode", "daily"}, "", true},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        std::string given;  // the text after --date
        // The bound i + 1 < size keeps the read of the following argument inside the vector.
        // Without --date, given stays empty, which does no harm because such a row expects no
        // message.
        for (size_t i = 0; i + 1 < c.args.size(); ++i) {
            if (std::string(c.args[i]) == "--date") given = c.args[i + 1];
        }
        ASSERT_FALSE(p.exit) << given << ": " << p.err;
        EXPECT_EQ(p.options.start.mode, "daily");
        EXPECT_EQ(p.options.start.date, c.date) << given;
        // Checked both ways: a good date that causes a message fails just as a bad one that passes
        // in silence.
        EXPECT_EQ(!p.err.empty(), c.complains) << given << ": " << p.err;
        if (c.complains) {
            EXPECT_NE(p.err.find(given), std::string::npos) << p.err;
            EXPECT_NE(p.err.find("today"), std::string::npos) << p.err;
        }
    }
}

TEST(CommandLine, TheLastStageIsTheLastStageFile) {
    const std::filesystem::path stages = CORVANTA_STAGES_DIR;
    const auto file = [&](int n) { return stages / ("s" + std::to_string(n) + ".dat"); };
    EXPECT_TRUE(std::filesystem::exists(file(corvanta::desktop::kLastStage)));
    EXPECT_FALSE(std::filesystem::exists(file(corvanta::desktop::kLastStage + 1)));
}

TEST(CommandLine, SeedFixesTheRandomGeneratorElseTheClockSeedsIt) {
    // Both ends of the accepted range: 0 is a valid seed, and 2147483647 is the largest signed
    // 32-bit number. -1 is among the refused arguments below.
    for (const char* text : {"0", "1", "2147483647"}) {
        Parsed p = parse({"--seed", text});
        ASSERT_FALSE(p.exit) << p.err;
        EXPECT_EQ(p.options.seed, std::stol(text));
    }
    EXPECT_FALSE(parse({}).options.seed);
}

TEST(CommandLine, HelpAndVersionExitWithZero) {
    Parsed help = parse({"--help"});
    // An exit without a value equals no number, so this also fails if the parser lets the game go
    // on.
    EXPECT_EQ(help.exit, 0);
    // Kept by hand: a new option has to be added here, or its absence from the help text goes
    // unnoticed.
    for (const char* option : {"--lang", "--portrait", "--landscape", "--window", "--fullscreen", "--data-dir",
                               "--mute", "--offscreen", "--screenshot", "--frames", "--version", "--mode", "--stage",
                               "--difficulty", "--date", "--scene", "--seed", "--scores-url", "--symbols"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_NE(version.out.find("9.9.9"), std::string::npos);
}

TEST(CommandLine, BadArgumentsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* mentioned;  // what the message must name
    };
    // Beside malformed values, the rows cover options that are fine alone but not together. 10x10
    // has the right form and is refused for its size, with the same hint as a malformed one. A
    // lone --stage 3 must name the missing --mode, whereas --stage with endless must name --stage
    // itself.
    const std::vector<Case> cases = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--lang", "fr"}, "fr"},
        {{"--window", "big"}, "WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "WIDTHxHEIGHT"},
        {{"--window", "800x600x2"}, "WIDTHxHEIGHT"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "many"}, "--frames"},
        {{"--portrait", "--landscape"}, "--landscape"},
        {{"--offscreen", "--fullscreen"}, "--fullscreen"},
        {{"--screenshot"}, "--screenshot"},
        {{"stray"}, "stray"},
        {{"--mode", "puzzle"}, "puzzle"},
        {{"--mode", "stage", "--stage", "61"}, "--stage"},  // no stage file beyond s60.dat
        {{"--mode", "stage", "--stage", "80"}, "--stage"},  // the progress store's last record
        {{"--mode", "stage", "--stage", "81"}, "--stage"},
        {{"--mode", "stage", "--stage", "0"}, "--stage"},
        {{"--stage", "3"}, "--mode"},
        {{"--mode", "endless", "--stage", "3"}, "--stage"},
        {{"--mode", "timeattack", "--difficulty", "4"}, "--difficulty"},
        {{"--mode", "stage", "--difficulty", "1"}, "--difficulty"},
        {{"--date", "2026-12-31"}, "--mode"},
        {{"--mode", "timeattack", "--date", "2026-12-31"}, "--date"},
        {{"--mode", "daily", "--date"}, "--date"},
        {{"--scene", "credits"}, "credits"},
        {{"--scene", "title", "--mode", "stage"}, "--mode"},
        {{"--seed", "soon"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed"}, "--seed"},
        {{"--scores-url", "scores.example.org"}, "http:// or https://"},
        {{"--scores-url", "ftp://scores.example.org"}, "--scores-url"},
        {{"--scores-url", "https://ann:pw@scores.example.org"}, "password"},
        {{"--scores-url", "http://"}, "--scores-url"},
        {{"--scores-url"}, "--scores-url"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // The label reads args[0], so every row needs at least one argument.
        EXPECT_EQ(p.exit, 2) << c.args[0];
        EXPECT_NE(p.err.find(c.mentioned), std::string::npos) << "message: " << p.err;
        EXPECT_NE(p.err.find("--help"), std::string::npos) << p.err;
    }
}

TEST(CommandLine, ScoresUrlComesFromTheOptionElseTheBuildsDefault) {
    struct Case {
        std::vector<const char*> args;
        const char* buildDefault;
        const char* url;
    };
    const std::vector<Case> cases = {
        {{}, "", ""},
        {{}, "https://scores.example.org/api", "https://scores.example.org/api"},
        {{"--scores-url", "http://127.0.0.1:8787"}, "", "http://127.0.0.1:8787"},
        {{"--scores-url", "http://127.0.0.1:8787"}, "https://scores.example.org", "http://127.0.0.1:8787"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args, c.buildDefault);
        ASSERT_FALSE(p.exit) << p.err;
        EXPECT_EQ(p.options.scoresUrl, c.url);
    }

    // A build default that is no service address stops the game and names the setting,
    // unless the option gives a good one.
    Parsed bad = parse({}, "scores.example.org");
    EXPECT_EQ(bad.exit, 2);
    EXPECT_NE(bad.err.find("CORVANTA_SCORES_URL"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("--scores-url"), std::string::npos) << bad.err;
    // The same bad default passes once the option replaces it, so the address has to be checked
    // after all the arguments are read, not when the default is set.
    EXPECT_FALSE(parse({"--scores-url", "http://127.0.0.1:8787"}, "scores.example.org").exit);
}
