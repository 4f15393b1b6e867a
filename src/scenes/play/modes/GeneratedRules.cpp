/*
 * Covers the modes without stage numbers: a shared base fixes the entry and the way back to the
 * title, and each mode adds its own ending and hints. Endless adds a puzzle's stars to the saved
 * coins, while the two memory modes share one ending and keep the default recordSolve, which
 * records nothing.
 */
#include "scenes/play/modes/GeneratedRules.h"

#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "scenes/SceneRoutes.h"
#include "scenes/play/Game.h"
#include "services/SDKBoxBridge.h"
#include "services/ServiceIds.h"

namespace play {

void GeneratedRules::prepareDirectStart(DataManager& data, int /*number*/) const {
    data.mode = mode();
    data.curStage = -1;
    data.sceneEntry = SceneEntry::TitleToPlay;
}

ModeRules::SceneMaker GeneratedRules::backScene() const { return &SceneRoutes::titleScene; }

int32_t EndlessRules::mode() const { return GameMode::Endless; }

bool EndlessRules::recordSolve(Game& game) const {
    DataManager* data = DataManager::getInstance();
    // The saved total and the reported counter grow by the same amount: a puzzle worth 3 adds 3 to
    // both. The result is false because a sum of stars has no best to beat.
    data->coins += game.gameLogic->starWorth;
    data->saveCoin();
    SDKBoxBridge::incrementEvent(service_ids::kEndlessStars, game.gameLogic->starWorth);
    return false;
}

void EndlessRules::finishSolve(Game& game) const { game.updateStarBar(); }

void MemoryRules::finishSolve(Game& game) const { game.promptBlindEnd(); }

int32_t BlindRules::mode() const { return GameMode::Blind; }

void BlindRules::startHints(Game& game) const { game.animateTutorialBlind(); }

int32_t ReBlindRules::mode() const { return GameMode::ReBlind; }

void ReBlindRules::startHints(Game& game) const { game.animateTutorialReBlind(); }

}  // namespace play
