/*
 * Holds the answers the modes share and the lookup from a mode number or name to its rules object.
 * The objects are constants without fields of their own, so what is handed out stays valid for the
 * run and the changing state is read from DataManager or Game. Both lookups walk kAll, so a new
 * mode is found only once it is listed there.
 */
#include "scenes/play/modes/ModeRules.h"

#include <array>
#include <cstdio>

#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "engine/Engine.h"
#include "locale/LocalString.h"
#include "scenes/SceneRoutes.h"
#include "scenes/play/modes/DailyRules.h"
#include "scenes/play/modes/GeneratedRules.h"
#include "scenes/play/modes/StageRules.h"
#include "scenes/play/modes/TimeAttackRules.h"

namespace play {

// The row is dereferenced without a check, so a mode needs its table row before name(),
// earnsStars() or countsMoves() is asked.
const game_tables::Mode& ModeRules::table() const {
    // Every rules object below plays a mode of the table.
    return *game_tables::findMode(mode());
}

GameLogicManager* ModeRules::newBoard() const { return new GameLogicManager(); }

std::string ModeRules::movesText(int moves) const {
    // The label is hidden in the modes that count nothing; no record is read for it.
    return bestAndNowText(progress::kDefaultTaBest, moves);
}

ModeRules::SceneMaker ModeRules::nextAfterSolve() const { return &SceneRoutes::playScene; }

int32_t ModeRules::savedNumber() const { return DataManager::getInstance()->curStage; }

std::string bestAndNowText(int best, int moves) {
    char bestPart[32];
    char nowPart[32];
    // The padding sets a least width and cuts nothing: 7 becomes 07, 123 stays 123.
    std::snprintf(bestPart, sizeof bestPart, ": %02d\t\t\t\t", best);
    std::snprintf(nowPart, sizeof nowPart, ": %02d", moves);
    return LocalString::fromEn("Best") + bestPart + "Now" + nowPart;
}

namespace {

// Static storage lets the constexpr kAll hold these addresses.
const StageRules kStage;
const EndlessRules kEndless;
const TimeAttackRules kTimeAttack;
const BlindRules kBlind;
const ReBlindRules kReBlind;
const DailyRules kDaily;

// Every mode, in GameMode order.
constexpr std::array<const ModeRules*, 6> kAll{&kStage, &kEndless, &kTimeAttack, &kBlind, &kReBlind, &kDaily};

}  // namespace

const ModeRules* findModeRules(int32_t mode) {
    for (const ModeRules* rules : kAll) {
        if (rules->mode() == mode) return rules;
    }
    return nullptr;
}

const ModeRules& modeRules(int32_t mode) {
    // The fallback spares callers a null check; findModeRules is the one to use where an unknown
    // mode must be noticed.
    if (const ModeRules* rules = findModeRules(mode)) return *rules;
    engine::log("play: unknown mode %d, playing by stage mode's rules\n", mode);
    return kStage;
}

const ModeRules* modeRulesNamed(const std::string& name) {
    for (const ModeRules* rules : kAll) {
        if (name == rules->name()) return rules;
    }
    return nullptr;
}

}  // namespace play
