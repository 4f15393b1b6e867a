// What each mode adds to the play: time attack's move count and records, the memory
// modes' hidden colours, endless mode's stars.
#include <cstdio>
#include <string>

#include "audio/SoundManager.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "data/ProgressKeys.h"
#include "locale/LocalString.h"
#include "scenes/play/BoardSymbols.h"
#include "scenes/play/Game.h"
#include "scenes/play/GameActions.h"
#include "scenes/play/StarBar.h"
#include "services/SDKBoxBridge.h"
#include "services/ServiceIds.h"
#include "ui/GenericMessageBoxSmall.h"

using namespace engine;

namespace {

constexpr float kMaxMoves = 999;

// The time-attack difficulty being played, or -1 outside time attack.
int timeAttackDifficulty() {
    const DataManager* data = DataManager::getInstance();
    if (data->mode != GameMode::TimeAttack) return -1;
    if (data->curStage < 0 || data->curStage >= DataManager::kNumTimeAttack) return -1;
    return data->curStage;
}

std::string leaderboardOf(int difficulty) {
    return service_ids::timeAttackBoard(difficulty);
}

// Shows a notice with only its OK button; without a box the OK action runs at once.
void showNotice(Game* game, const std::string& message, std::function<void()> onOk) {
    auto* box = GenericMessageBoxSmall::create();
    if (!box) {
        log("Game: a message box could not be shown\n");
        onOk();
        return;
    }
    box->fullInit(LocalString::fromEn(message), std::move(onOk), nullptr, true, false);
    game->addChild(box, 99999);
    box->show();
}

}  // namespace

void Game::updateMoves() {
    // Outside time attack the label is hidden and no record is read for it.
    const int difficulty = timeAttackDifficulty();
    const int best = difficulty >= 0 ? DataManager::getInstance()->taBest[difficulty] : progress::kDefaultTaBest;
    moves += 1;
    if (moves > kMaxMoves) moves = kMaxMoves;

    char bestPart[32];
    char nowPart[32];
    std::snprintf(bestPart, sizeof bestPart, ": %02d\t\t\t\t", best);
    std::snprintf(nowPart, sizeof nowPart, ": %02d", static_cast<int>(moves));
    lblMoves->setString(LocalString::fromEn("Best") + bestPart + "Now" + nowPart);
}

bool Game::recordTimeAttackBest() {
    DataManager* data = DataManager::getInstance();
    const int difficulty = timeAttackDifficulty();
    if (difficulty < 0) {
        log("Game: time attack without a difficulty (%d): nothing recorded\n", data->curStage);
        return false;
    }
    if (!(moves < float(data->taBest[difficulty]))) return false;
    data->taBest[difficulty] = static_cast<int>(moves);
    SDKBoxBridge::submitScore(data->taBest[difficulty], leaderboardOf(difficulty), move_record::encode(moveRecord_));
    data->saveData();
    return true;
}

void Game::promptTimeAttackEnd() {
    busy = true;
    std::string message = LocalString::fromEn("Try again to beat your best score");
    if (recordTimeAttackBest()) {
        message = LocalString::fromEn("Congratulations!\nNew Minimum Move!");
        animateFireworks();
    }
    showNotice(this, message, [this] {
        busy = false;
        goStageSelect();
    });
}

void Game::checkBlindState() {
    const int mode = DataManager::getInstance()->mode;
    if (mode != GameMode::Blind && mode != GameMode::ReBlind) return;
    // A symbol shows exactly while its colour does: it fades as the colour tints.
    auto tint = [](Sprite* sprite, const Color3B& colour, bool shown) {
        if (!sprite) return;
        sprite->stopActionByTag(play::kTagTint);
        auto* action = TintTo::create(kHiddenTintTime, colour);
        action->setTag(play::kTagTint);
        sprite->runAction(action);
        board_symbols::show(sprite, shown, kHiddenTintTime);
    };
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int target = gameLogic->borders[row][col];
            const int piece = gameLogic->pieces[row][col];
            const bool shown = gameLogic->isThisSpotRight(row, col) || (target == 0 && piece > 0);
            if (mode == GameMode::Blind) {
                if (shown) {
                    tint(pieceSprites[row][col], DataManager::getPieceColor(piece), true);
                } else if (piece > 0) {
                    tint(pieceSprites[row][col], kHiddenColor, false);
                }
            } else {
                if (shown) {
                    tint(borderSprites[row][col], DataManager::getPieceColor(target), true);
                } else if (target > 0) {
                    tint(borderSprites[row][col], kHiddenColor, false);
                }
            }
        }
    }
}

void Game::promptBlindEnd() {
    busy = true;
    const std::string message = LocalString::fromEn("Well Done!\nTry Another?");
    animateFireworks();
    showNotice(this, message, [this] {
        busy = false;
        retry();
    });
}

void Game::addEarnedStars() {
    DataManager* data = DataManager::getInstance();
    data->coins += gameLogic->starWorth;
    data->saveCoin();
    SDKBoxBridge::incrementEvent(service_ids::kEndlessStars, gameLogic->starWorth);
}

void Game::updateStarBar() {
    animateFireworks();
    addEarnedStars();

    const size_t n = starSprites.size();
    if (n == 0) {
        // Nothing to fly: the puzzle ends at once.
        animateStageClear();
        return;
    }
    const Vec2 meter = starBar->getPosition() + starBar->lblCount->getPosition();
    for (size_t i = 0; i < n; ++i) {
        Sprite* star = starSprites[i];
        star->stopAllActions();  // a star still sliding in flies from where it is
        const bool last = i + 1 == n;
        star->runAction(Sequence::create(DelayTime::create(0.15f * i), EaseSineIn::create(MoveTo::create(0.815f, meter)),
                                         CallFuncN::create([this, last](Node* arrived) {
                                             arrived->removeFromParent();
                                             starBar->increaseMeterByOne();
                                             SoundManager::getInstance()->playSFXFor(SFX::Bling, 0);
                                             if (last) animateStageClear();
                                         })));
    }
    starSprites.clear();
}
