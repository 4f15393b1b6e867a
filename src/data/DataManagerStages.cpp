// Stage files: reading a stage's two grids from its packaged file, and moving on to the
// next stage (back to stage 1 after the last).
#include <climits>
#include <string>

#include "data/DataManager.h"
#include "data/FileOperation.h"
#include "data/StageText.h"
#include "engine/platform/Platform.h"

std::vector<std::string> DataManager::string_split(std::string text, char separator) {
    return stage_text::split(text, separator);
}

void DataManager::loadStageDataFromFile(int number, std::string prefix) {
    const std::string name = prefix + std::to_string(number) + ".dat";
    const std::string text = FileOperation::readFile(name);
    if (text.empty()) {
        borders = filledGrid(CellCode::NoCell);
        pieces = filledGrid(CellCode::NoCell);
        return;
    }
    const stage_text::ParseReport report = stage_text::parse(text, borders, pieces);
    if (!report.complete) {
        engine::log("stage file %s is incomplete: the missing values read as no cell\n", name.c_str());
    }
    if (!report.knownCodes) {
        engine::log("stage file %s holds codes other than -1 to 7\n", name.c_str());
    }
}

void DataManager::loadNextStageDataFromFile() {
    // Past the largest number there is no file either: back to stage 1.
    curStage = curStage == INT32_MAX ? 0 : curStage + 1;
    // The name is built in steps: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // "s" + std::to_string(n) + ".dat", which stops release builds.
    std::string name = "s";
    name += std::to_string(curStage);
    name += ".dat";
    if (FileOperation::readFile(name).empty()) curStage = 1;
    loadStageDataFromFile(curStage, "s");
}
