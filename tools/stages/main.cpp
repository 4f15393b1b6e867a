// corvanta-stages: solves, checks and designs stage files, writes STAGES.md, and prints
// the daily puzzle of a date.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

#include "Design.h"
#include "StageCheck.h"
#include "core/CalendarDate.h"
#include "core/DailyPuzzle.h"
#include "core/Solver.h"
#include "data/StageText.h"

namespace fs = std::filesystem;

namespace {

const char* kDirectionNames[4] = {"left", "right", "up", "down"};

bool loadStage(const std::string& path, Grid& borders, Grid& pieces) {
    const auto text = stagecheck::readText(path);
    if (!text) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    const std::string fault = stagecheck::parseStrict(*text, borders, pieces);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
        return false;
    }
    return true;
}

int runSolve(const std::vector<std::string>& files, size_t budget, bool print) {
    int status = 0;
    for (const std::string& path : files) {
        Grid b, p;
        if (!loadStage(path, b, p)) {
            status = 1;
            continue;
        }
        solver::Options options = stagecheck::tableOptions();
        if (budget) options.maxExpansions = budget;
        const auto t0 = std::chrono::steady_clock::now();
        const solver::Result r = solver::solve(b, p, options);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %s, %zu moves, lower bound %d, %zu states expanded, %.1f ms\n", path.c_str(),
                    solver::statusName(r.status), r.moves.size(), r.lowerBound, r.expanded, ms);
        if (!r.error.empty()) std::printf("  %s\n", r.error.c_str());
        if (print) {
            for (const solver::Move& m : r.moves) {
                std::printf("  row %d, column %d: %s\n", m.row, m.col, kDirectionNames[m.direction]);
            }
        }
    }
    return status;
}

int runCheck(const std::string& dir) {
    int faults = 0;
    std::set<std::string> forms;
    for (const std::string& name : stagecheck::stageNames(dir)) {
        Grid b, p;
        if (!loadStage((fs::path(dir) / (name + ".dat")).string(), b, p)) {
            ++faults;
            continue;
        }
        std::string fault = stagecheck::checkBoard(b, p);
        if (fault.empty() && !forms.insert(stagecheck::canonicalForm(b, p)).second) fault = "alike an earlier stage";
        stagecheck::Analysis a;
        if (fault.empty()) {
            a = stagecheck::analyse(name, b, p);
            if (a.result.moves.empty()) fault = std::string("no solution: ") + solver::statusName(a.result.status);
        }
        if (fault.empty()) fault = stagecheck::replay(b, p, a.result.moves);
        if (!fault.empty()) {
            std::printf("%s: %s\n", name.c_str(), fault.c_str());
            ++faults;
        } else {
            std::printf("%s\n", stagecheck::tableLine(a.row).c_str());
        }
    }
    std::printf("%d fault(s)\n", faults);
    return faults ? 1 : 0;
}

int runTable(const std::string& dir, const std::string& out, bool checkOnly) {
    std::vector<stagecheck::Row> rows;
    for (const std::string& name : stagecheck::stageNames(dir)) {
        Grid b, p;
        if (!loadStage((fs::path(dir) / (name + ".dat")).string(), b, p)) return 1;
        rows.push_back(stagecheck::analyse(name, b, p).row);
    }
    const std::string doc = stagecheck::tableDocument(rows);
    const std::string path = out.empty() ? (fs::path(dir) / "STAGES.md").string() : out;
    if (checkOnly) {
        const auto current = stagecheck::readText(path);
        if (current && *current == doc) return 0;
        std::fprintf(stderr, "%s is out of date\n", path.c_str());
        return 1;
    }
    std::ofstream(path, std::ios::binary) << doc;
    std::printf("wrote %s (%zu stages)\n", path.c_str(), rows.size());
    return 0;
}

int runDesign(const std::string& designFile, const std::string& outDir, const std::string& only,
              size_t maxExpanded, int attempts) {
    std::ifstream in(designFile);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", designFile.c_str());
        return 1;
    }
    std::vector<design::Entry> entries;
    const std::string fault = design::readEntries(in, entries);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s\n", designFile.c_str(), fault.c_str());
        return 1;
    }
    std::vector<std::string> taken;
    int failures = 0;
    for (const design::Entry& e : entries) {
        Grid pieces;
        const bool wanted = only.empty() || only == e.name;
        if (e.pieces) {
            pieces = *e.pieces;
        } else if (!wanted) {
            // Keep the shipped file of an entry that is not being redesigned.
            const fs::path shipped = fs::path(outDir) / (e.name + ".dat");
            Grid b;
            if (!fs::exists(shipped) || !loadStage(shipped.string(), b, pieces)) continue;
        } else {
            const bool timeAttack = e.name.rfind("ta", 0) == 0;
            const design::Outcome o = design::scramble(e, maxExpanded, attempts, taken, timeAttack);
            if (!o.found) {
                std::printf("%s: nothing in %d to %d moves after %d attempts\n", e.name.c_str(), e.minMoves,
                            e.maxMoves, o.attempts);
                ++failures;
                continue;
            }
            std::printf("%s: %d moves, %zu states, attempt %d\n", e.name.c_str(), o.moves, o.expanded, o.attempts);
            pieces = o.pieces;
        }
        taken.push_back(stagecheck::canonicalForm(e.targets, pieces));
        if (wanted) {
            std::ofstream(fs::path(outDir) / (e.name + ".dat"), std::ios::binary)
                << stage_text::format(e.targets, pieces);
        }
    }
    return failures ? 1 : 0;
}

// The date's puzzle as a stage file's text on the first line, its proven fewest moves on
// the second. A text that is not a date exits with 2, as a bad option does.
int runDaily(const std::string& text) {
    const std::optional<CalendarDate> date = parseCalendarDate(text);
    if (!date) {
        std::fprintf(stderr, "daily: \"%s\" is not a date; give one as YYYY-MM-DD (1970-01-01 to 9999-12-31)\n",
                     text.c_str());
        return 2;
    }
    const DailyPuzzle puzzle = dailyPuzzle(*date);
    std::printf("%s\nbest %d\n", stage_text::format(puzzle.borders, puzzle.pieces).c_str(), puzzle.best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Solves, checks and designs Corvanta stage files"};
    app.require_subcommand(1);

    auto* solve = app.add_subcommand("solve", "Solve stage files and report the moves");
    std::vector<std::string> files;
    size_t budget = 0;
    bool print = false;
    solve->add_option("files", files, "Stage files")->required();
    solve->add_option("--budget", budget, "States the exact search may expand");
    solve->add_flag("--print", print, "Print the moves");

    auto* check = app.add_subcommand("check", "Check every stage file of a folder");
    std::string dir = "resources/stages";
    check->add_option("dir", dir, "Folder of the stage files");

    auto* table = app.add_subcommand("table", "Write (or check) the STAGES.md table");
    std::string tableDir = "resources/stages", out;
    bool checkOnly = false;
    table->add_option("dir", tableDir, "Folder of the stage files");
    table->add_option("-o,--out", out, "Output file (default: DIR/STAGES.md)");
    table->add_flag("--check", checkOnly, "Only check that the file is up to date");

    auto* designCmd = app.add_subcommand("design", "Make stage files from a design file");
    std::string designFile, outDir = "resources/stages", only;
    size_t maxExpanded = 200'000;
    int attempts = 400;
    designCmd->add_option("design", designFile, "Design file")->required();
    designCmd->add_option("-o,--out", outDir, "Folder for the stage files");
    designCmd->add_option("--only", only, "Design only this stage (e.g. s12)");
    designCmd->add_option("--max-expanded", maxExpanded, "Largest solve (states) to accept");
    designCmd->add_option("--attempts", attempts, "Scrambles to try per stage");

    auto* daily = app.add_subcommand("daily", "Print the daily puzzle of a date and its fewest moves");
    std::string dailyDate;
    daily->add_option("date", dailyDate, "The date, YYYY-MM-DD")->required();

    CLI11_PARSE(app, argc, argv);
    if (*solve) return runSolve(files, budget, print);
    if (*check) return runCheck(dir);
    if (*table) return runTable(tableDir, out, checkOnly);
    if (*designCmd) return runDesign(designFile, outDir, only, maxExpanded, attempts);
    if (*daily) return runDaily(dailyDate);
    return 0;
}
