// What the modes show on the board (the rules of each are in modes/): the move count and
// the end of a time-attack puzzle, the memory modes' hidden colours, endless mode's stars.
#include <string>

#include "audio/SoundManager.h"
#include "core/GameLogicManager.h"
#include "core/CalendarDate.h"
#include "data/DailyBoard.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/daily/DailyResultCard.h"
#include "scenes/play/BoardSymbols.h"
#include "scenes/play/Game.h"
#include "scenes/play/GameActions.h"
#include "scenes/play/StarBar.h"
#include "scenes/play/modes/DailyRules.h"
#include "scenes/play/modes/ModeRules.h"
#include "ui/GenericMessageBoxSmall.h"

using namespace engine;

namespace {

constexpr float kMaxMoves = 999;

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
    moves += 1;
    if (moves > kMaxMoves) moves = kMaxMoves;
    lblMoves->setString(rules_->movesText(static_cast<int>(moves)));
}

void Game::promptTimeAttackEnd() {
    busy = true;
    std::string message = LocalString::fromEn("Try again to beat your best score");
    if (rules_->recordSolve(*this)) {
        message = LocalString::fromEn("Congratulations!\nNew Minimum Move!");
        animateFireworks();
    }
    showNotice(this, message, [this] {
        busy = false;
        goStageSelect();
    });
}

void Game::promptDailyEnd() {
    busy = true;
    animateFireworks();
    const play::DailyRules::Recorded recorded = play::DailyRules::record(*this);
    const CalendarDate date = DataManager::getInstance()->dailyDate;
    const int moves = static_cast<int>(this->moves);
    auto onClose = [this] {
        busy = false;
        goStageSelect();
    };
    const DailySolveSummary summary{date, moves, dailyBoard(date).best, recorded.countedForStreak};
    if (auto* card = DailyResultCard::create(summary, onClose)) {
        addChild(card, 99999);
        return;
    }
    log("Game: the daily result card could not be shown\n");
    onClose();
}

void Game::checkBlindState() {
    const play::Hidden hidden = rules_->hides();
    if (hidden == play::Hidden::Nothing) return;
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
            if (hidden == play::Hidden::Pieces) {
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

void Game::updateStarBar() {
    animateFireworks();
    rules_->recordSolve(*this);  // the stars are saved before they fly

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
