// Swipes into moves (one input path, play, for swipes and keys), the move animation and
// the landing feedback.
#include <cmath>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/GameLogicManager.h"
#include "data/DataManager.h"
#include "scenes/play/Game.h"
#include "scenes/play/GameActions.h"
#include "scenes/play/modes/ModeRules.h"

using namespace engine;

namespace {

bool validCell(int row, int col) { return row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize; }

// A touch distance truncated towards zero; a point that is not a number counts as no move.
int truncatedDistance(float delta) {
    if (!std::isfinite(delta)) return 0;
    return static_cast<int>(std::trunc(std::fmax(std::fmin(delta, 1e6f), -1e6f)));
}

}  // namespace

Game::Cell Game::Cell::step(int direction) const {
    switch (direction) {
        case Direction::Left: return {row, col - 1};
        case Direction::Right: return {row, col + 1};
        case Direction::Up: return {row - 1, col};
        case Direction::Down: return {row + 1, col};
        default: return *this;
    }
}

void Game::onTouchBegan(const Vec2& point) {
    if (busy) return;
    for (int row = 0; row < kBoardSize; ++row) {
        for (int col = 0; col < kBoardSize; ++col) {
            Sprite* target = borderSprites[row][col];
            if (target && target->getBoundingBox().containsPoint(point)) {
                touchStart = point;
                swipeCell_ = {row, col};
                return;
            }
        }
    }
}

void Game::onTouchEnded(const Vec2& point) {
    if (busy) return;
    const int dx = truncatedDistance(point.x - touchStart.x);
    const int dy = truncatedDistance(point.y - touchStart.y);
    int direction = Direction::None;
    if (std::abs(dx) > std::abs(dy)) {
        if (dx > kSwipeThreshold) {
            direction = Direction::Right;
        } else if (dx < -kSwipeThreshold) {
            direction = Direction::Left;
        }
    } else {
        // y grows upwards: a swipe towards the top of the screen goes to row - 1.
        if (dy > kSwipeThreshold) {
            direction = Direction::Up;
        } else if (dy < -kSwipeThreshold) {
            direction = Direction::Down;
        }
    }
    if (swipeCell_.valid() && direction != Direction::None) play(swipeCell_, direction);
    forgetSwipe();
}

bool Game::play(Cell cell, int direction) {
    if (busy || !cell.valid()) return false;
    const int result = gameLogic->moveFrom(cell.row, cell.col, direction);
    if (result < 0) return false;
    const Cell to = cell.step(result);
    solveHandled_ = false;  // whatever this move leads to is a new solve
    // The count stops at the most a record holds; such a solve is never a new best.
    if (rules_->countsMoves() && moveRecord_.size() < static_cast<size_t>(move_record::kMaxMoves)) {
        moveRecord_.push_back({cell.row, cell.col, result});
    }
    animateMovePieceFromTo(cell.row, cell.col, to.row, to.col, result, false);
    // The move is in the board and counted: the puzzle is kept as it stands now, so a
    // game that is killed or crashes comes back at this move, not at the last minimise.
    keepInProgress();
    if (tutorialStep == 11) animateTutorial12();
    return true;
}

void Game::forgetSwipe() {
    swipeCell_ = {};
    touchStart = Vec2(-1, -1);
}

void Game::resumePlay() {
    busy = false;
    forgetSwipe();
    if (solvePending_) {
        solvePending_ = false;
        if (gameLogic->isStageCleared()) handleSolve(pendingRow_, pendingCol_);
    }
}

void Game::handleSolve(int row, int col) {
    onBoardSolved(row, col);
    if (rules_->hides() != play::Hidden::Nothing) checkBlindState();  // the whole solution shows
}

void Game::keepSolve(int row, int col) {
    rules_->keepAtOnce();
    if (!leaving_) {
        solvePending_ = true;
        pendingRow_ = row;
        pendingCol_ = col;
        return;
    }
    // The scene goes before the solve could be celebrated: it counts as handled, and
    // what it earns beyond this scene is kept (the memory modes earn nothing to keep).
    solveHandled_ = true;
    rules_->recordSolve(*this);
}

void Game::animateMovePieceFromTo(int fromRow, int fromCol, int toRow, int toCol, int /*direction*/, bool initial) {
    if (!validCell(fromRow, fromCol) || !validCell(toRow, toCol)) {
        log("Game: no move from (%d, %d) to (%d, %d)\n", fromRow, fromCol, toRow, toCol);
        return;
    }
    Sprite* sprite = pieceSprites[fromRow][fromCol];
    pieceSprites[fromRow][fromCol] = nullptr;
    pieceSprites[toRow][toCol] = sprite;
    const Vec2 target = cellCenter(toRow, toCol);

    if (!initial && rules_->countsMoves()) updateMoves();
    if (!sprite) return;

    // A piece swiped on again before it arrived gives up its first trip (and that trip's
    // landing feedback) and heads straight for the new cell.
    sprite->stopActionByTag(play::kTagTravel);
    sprite->stopActionByTag(play::kTagFeedback);
    auto* travel = Sequence::create(
        Spawn::create(EaseSineOut::create(MoveTo::create(kMoveTime, target)), ScaleTo::create(kSettleTime, kSettledScale)),
        CallFunc::create([this, toRow, toCol, initial, sprite] { checkLanding(toRow, toCol, initial, sprite); }));
    travel->setTag(play::kTagTravel);
    sprite->runAction(travel);
}

void Game::checkLanding(int row, int col, bool initial, Sprite* sprite) {
    if (gameLogic->isStageCleared() && !initial) {
        // The end of the puzzle is handled once: a second landing that finds the board
        // solved after the first one's handling does nothing. A solve that lands while
        // the scene is busy for another reason is kept, not lost.
        if (solveHandled_ || solvePending_) return;
        if (busy) {
            keepSolve(row, col);
        } else {
            handleSolve(row, col);
        }
        return;
    }
    // Feedback only for the sprite that made this trip and still stands here.
    if (pieceSprites[row][col] == sprite) {
        if (!initial) SoundManager::getInstance()->playHaptic(Haptic::Move);
        if (gameLogic->isThisSpotRight(row, col)) {
            if (!initial) {
                SoundManager::getInstance()->playSFXFor(SFX::RightSpot, 0);
                animateRightSpotBurst(row, col);
            }
        } else {
            if (!initial) SoundManager::getInstance()->playSFXFor(SFX::WrongSpot, 0);
            animateWrongSpot(row, col);
        }
    }
    if (rules_->hides() != play::Hidden::Nothing) checkBlindState();
}

void Game::animateWrongSpot(int row, int col) {
    if (!validCell(row, col)) return;
    Sprite* sprite = pieceSprites[row][col];
    if (!sprite) return;
    sprite->stopActionByTag(play::kTagFeedback);
    auto* shrink = EaseSineOut::create(EaseBackIn::create(ScaleTo::create(0.215f, kWrongSpotScale)));
    shrink->setTag(play::kTagFeedback);
    sprite->runAction(shrink);
}

void Game::animateRightSpotBurst(int row, int col) {
    if (!validCell(row, col)) return;
    if (Sprite* sprite = pieceSprites[row][col]) {
        sprite->stopActionByTag(play::kTagFeedback);
        auto* bounce = Sequence::create(ScaleTo::create(0.05f, 0.65f),
                                        EaseBackOut::create(ScaleTo::create(0.215f, kSettledScale)));
        bounce->setTag(play::kTagFeedback);
        sprite->runAction(bounce);
    }
    animateSingleFirework(cellCenter(row, col), DataManager::getPieceColor(gameLogic->borders[row][col]));
}
