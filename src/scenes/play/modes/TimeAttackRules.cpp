/*
 * Plays one fixed puzzle per difficulty, with curStage holding the difficulty counted from 0. The
 * label and the record both pass that shared number through difficulty() before indexing taBest,
 * so a curStage out of range reads no best and records nothing.
 */
#include "scenes/play/modes/TimeAttackRules.h"

#include "core/MoveRecord.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "scenes/SceneRoutes.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"
#include "services/ServiceIds.h"

namespace play {

int32_t TimeAttackRules::mode() const { return GameMode::TimeAttack; }

// With four difficulties, 0 to 3 come back unchanged, while 4 or the -1 of an unnumbered mode
// gives -1. A caller has to test for -1 before using the result as an index.
int TimeAttackRules::difficulty() {
    const int stage = DataManager::getInstance()->curStage;
    return stage >= 0 && stage < DataManager::kNumTimeAttack ? stage : -1;
}

void TimeAttackRules::prepareDirectStart(DataManager& data, int number) const {
    if (number < 0 || number >= DataManager::kNumTimeAttack) {
        engine::log("direct start: no time-attack difficulty %d (0 to %d), playing 0\n", number,
                    DataManager::kNumTimeAttack - 1);
        number = 0;
    }
    data.mode = mode();
    data.curStage = number;
    data.sceneEntry = SceneEntry::TimeAttackSelectToPlay;
    data.loadStageDataFromFile(number, table().filePrefix);
}

std::string TimeAttackRules::movesText(int moves) const {
    const int d = difficulty();
    // No saved best belongs to this state, so the base label with the default best stands in.
    if (d < 0) return ModeRules::movesText(moves);
    return bestAndNowText(DataManager::getInstance()->taBest[d], moves);
}

bool TimeAttackRules::recordSolve(Game& game) const {
    DataManager* data = DataManager::getInstance();
    const int d = difficulty();
    if (d < 0) {
        engine::log("Game: time attack without a difficulty (%d): nothing recorded\n", data->curStage);
        return false;
    }
    // Only a strictly lower count goes on: with a best of 12, 11 moves are recorded, while 12 are
    // neither saved nor sent.
    if (!(game.moves < float(data->taBest[d]))) return false;
    // Stored before the submit, which reads the score from here. A second call with the same count
    // then returns false and sends nothing.
    data->taBest[d] = static_cast<int>(game.moves);
    SDKBoxBridge::submitScore(data->taBest[d], service_ids::timeAttackBoard(d), move_record::encode(game.moveRecord()));
    data->saveData();
    return true;
}

void TimeAttackRules::finishSolve(Game& game) const { game.promptTimeAttackEnd(); }

ModeRules::SceneMaker TimeAttackRules::backScene() const { return &SceneRoutes::timeAttackSelectScene; }

}  // namespace play
