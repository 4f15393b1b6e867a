#include "desktop/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <vector>

#include "core/CalendarDate.h"
#include "data/GameTables.h"
#include "platform/curl/ServiceUrl.h"

namespace corvanta::desktop {
namespace {

// "WxH" with both sides between 64 and 16384 pixels.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// The names --mode takes: every mode of the game's table.
std::vector<std::string> modeNames() {
    std::vector<std::string> names;
    for (const game_tables::Mode& mode : game_tables::kModes) names.emplace_back(mode.name);
    return names;
}

}  // namespace

void registerOptions(CLI::App& cli, Options& options) {
    sdl::FrontEndConfig& fe = options.frontEnd;
    cli.add_option("--lang", fe.language, "Language of the texts (default: from the system locale)")
        ->check(CLI::IsMember({"en", "zh", "ja"}));
    auto* portrait = cli.add_flag_callback(
        "--portrait", [&fe] { fe.orientation = sdl::FrontEndConfig::Orientation::Portrait; },
        "Start in a portrait window, 2:3 (the default)");
    auto* landscape = cli.add_flag_callback(
        "--landscape", [&fe] { fe.orientation = sdl::FrontEndConfig::Orientation::Landscape; },
        "Start in a landscape window, 3:2");
    portrait->excludes(landscape);
    cli.add_option_function<std::string>(
           "--window",
           [&fe](const std::string& text) { parseWindowSize(text, fe.windowWidth, fe.windowHeight); },
           "Window size in pixels, e.g. 800x1200")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) {
                int w, h;
                return parseWindowSize(text, w, h) ? std::string()
                                                   : "expected WIDTHxHEIGHT, each 64 to 16384, e.g. 800x1200";
            },
            ""));
    auto* fullscreen = cli.add_flag("--fullscreen", fe.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_option("--data-dir", fe.dataDir, "Directory of the saved progress (default: ~/.local/share/corvanta)")
        ->type_name("DIR");
    cli.add_flag("--mute", fe.mute, "No sound: opens no audio device");
    cli.add_flag("--symbols", options.symbols,
                 "Turn the colour symbols on (a shape on every piece and target), as the settings switch does");
    auto* offscreen =
        cli.add_flag("--offscreen", fe.offscreen, "No window: render in memory (with --screenshot for a capture)");
    offscreen->excludes(fullscreen);
    cli.add_option("--screenshot", fe.screenshot, "Write the last frame to this PNG file")->type_name("FILE");
    cli.add_option("--frames", fe.frames, "Run this many frames of 1/60 s, then quit (offscreen default 180)")
        ->check(CLI::Range(1, 10'000'000));

    StartOptions& st = options.start;
    auto* mode = cli.add_option("--mode", st.mode, "Start straight in a puzzle of this mode")
                     ->check(CLI::IsMember(modeNames()));
    auto* stage = cli.add_option("--stage", st.stage, "With --mode stage: the stage to play (default 1)")
                      ->check(CLI::Range(1, kLastStage));
    auto* difficulty =
        cli.add_option("--difficulty", st.difficulty, "With --mode timeattack: 0 easy, 1 medium, 2 hard, 3 very hard")
            ->check(CLI::Range(0, 3));
    auto* date = cli.add_option("--date", st.date, "With --mode daily: the date whose puzzle to play (default today)")
                     ->type_name("YYYY-MM-DD");
    auto* scene = cli.add_option("--scene", st.scene, "Start on this screen instead of the splash")
                      ->check(CLI::IsMember({"splash", "title", "stageselect", "timeattackselect", "dailyselect"}));
    scene->excludes(mode);
    stage->needs(mode);
    difficulty->needs(mode);
    date->needs(mode);

    cli.add_option_function<long>(
           "--seed", [&options](long seed) { options.seed = seed; },
           "Seed the random generator with N instead of the clock, so that a run can be replayed")
        ->type_name("N")
        ->check(CLI::Range(0L, 2147483647L));

    cli.add_option("--scores-url", options.scoresUrl,
                   "The score service for world leaderboards, e.g. https://scores.example.org (default: none, "
                   "scores stay on this computer)")
        ->type_name("URL")
        ->check(CLI::Validator([](std::string& url) { return curl::serviceUrlProblem(url); }, ""));
}

std::optional<int> parseCommandLine(int argc, const char* const* argv, Options& options, const std::string& version,
                                    std::ostream& out, std::ostream& err) {
    CLI::App cli{"Corvanta, a sliding-colour puzzle game.", "corvanta"};
    cli.set_version_flag("--version", "corvanta " + version);
    registerOptions(cli, options);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << cli.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "corvanta: " << e.what() << "\nRun 'corvanta --help' for the options.\n";
        return 2;
    } catch (const std::exception& e) {
        err << "corvanta: " << e.what() << "\n";
        return 2;
    }
    if (!options.scoresUrl.empty()) {
        // Given on the command line it passed the check above; this is the build's default.
        if (std::string problem = curl::serviceUrlProblem(options.scoresUrl); !problem.empty()) {
            err << "corvanta: the build's score service address (CORVANTA_SCORES_URL) \"" << options.scoresUrl
                << "\" is not usable: " << problem << "\nGive another with --scores-url URL.\n";
            return 2;
        }
    }
    const StartOptions& st = options.start;
    if (st.stage != 0 && st.mode != "stage") {
        err << "corvanta: --stage goes with --mode stage\nRun 'corvanta --help' for the options.\n";
        return 2;
    }
    if (st.difficulty >= 0 && st.mode != "timeattack") {
        err << "corvanta: --difficulty goes with --mode timeattack\nRun 'corvanta --help' for the options.\n";
        return 2;
    }
    if (!st.date.empty() && st.mode != "daily") {
        err << "corvanta: --date goes with --mode daily\nRun 'corvanta --help' for the options.\n";
        return 2;
    }
    if (!st.date.empty() && !parseCalendarDate(st.date)) {
        err << "corvanta: --date " << st.date
            << " is not a date (YYYY-MM-DD, a real day of the years 1970 to 9999): playing today's puzzle\n";
        options.start.date.clear();
    }
    return std::nullopt;
}

}  // namespace corvanta::desktop
