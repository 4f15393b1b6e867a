/*
 * Plays the numbered stages in order, with curStage counted from 1 and clearStage given an index
 * from 0. keepAtOnce only marks the solved stage and saves, while finishSolve also moves on to the
 * next stage, so nextAfterSolve gives the right scene only after finishSolve.
 */
#include "scenes/play/modes/StageRules.h"

#include "data/DataManager.h"
#include "engine/Engine.h"
#include "scenes/SceneRoutes.h"
#include "scenes/play/Game.h"

namespace play {

int32_t StageRules::mode() const { return GameMode::Stage; }

void StageRules::prepareDirectStart(DataManager& data, int number) const {
    if (number < 1 || number > DataManager::kNumStages) {
        engine::log("direct start: no stage %d (1 to %d), playing stage 1\n", number, DataManager::kNumStages);
        number = 1;
    }
    data.mode = mode();
    data.curStage = number;
    data.sceneEntry = SceneEntry::StageSelectToPlay;
    data.loadStageDataFromFile(number, table().filePrefix);
}

bool StageRules::showsBack() const { return DataManager::getInstance()->curStage != 1; }

void StageRules::startHints(Game& game) const {
    const int stage = DataManager::getInstance()->curStage;
    if (stage == 1) game.animateTutorial11();
    if (stage == 2) game.animateTutorial2();
}

void StageRules::keepAtOnce() const {
    DataManager* data = DataManager::getInstance();
    // Stage 7 clears index 6. The next stage is not loaded here; that is left to finishSolve.
    data->clearStage(data->curStage - 1);
    data->saveData();
}

void StageRules::finishSolve(Game& game) const {
    // Saved before the celebration: leaving now keeps the stage cleared.
    DataManager* data = DataManager::getInstance();
    // This has to come before the next stage is loaded, which changes curStage: after stage 7,
    // index 6 would otherwise become 7 and the wrong stage would be cleared.
    data->clearStage(data->curStage - 1);
    data->loadNextStageDataFromFile();
    data->saveData();
    game.animateStageClear();
}

ModeRules::SceneMaker StageRules::backScene() const { return &SceneRoutes::stageSelectScene; }

ModeRules::SceneMaker StageRules::nextAfterSolve() const {
    // curStage already names the next stage (finishSolve loaded it).
    if (DataManager::getInstance()->curStage % 10 == 1) return &SceneRoutes::stageSelectScene;
    return &SceneRoutes::playScene;
}

}  // namespace play
