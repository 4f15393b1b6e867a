// The life of a puzzle: the entrance, the end of a solved puzzle, the celebration and
// the ways out of the scene.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "audio/SoundManager.h"
#include "core/GameLogicManager.h"
#include "core/RandomSource.h"
#include "data/DataManager.h"
#include "data/SavedPuzzle.h"
#include "locale/LocalString.h"
#include "scenes/SceneRoutes.h"
#include "scenes/play/Game.h"
#include "scenes/play/GameActions.h"
#include "scenes/play/StarBar.h"
#include "scenes/play/modes/ModeRules.h"
#include "ui/GenericMessageBoxSmall.h"

using namespace engine;

namespace {

constexpr float kParkedRise = 500;
constexpr int kFireworkParticles = 24;
constexpr float kParticleAngleStep = 15;  // degrees between two particles

// A draw below n from the run's generator, for a count that may come from a screen size.
long drawBelow(long n) { return runRandom().below(static_cast<int>(n > 0 ? n : 1)); }

}  // namespace

void Game::onEnterTransitionDidFinish() {
    if (Node* ramp = SoundManager::getInstance()->softenBGM()) addChild(ramp);
    Layer::onEnterTransitionDidFinish();
    entered_ = true;

    DataManager* data = DataManager::getInstance();
    const float W = play::visibleSize().width;
    boardLayer->runAction(Sequence::create(DelayTime::create(0),
                                           EaseBackOut::create(MoveBy::create(0.65f, Vec2(-W, 0))),
                                           CallFunc::create([this] { resumePlay(); })));

    auto bringIn = [](Node* node, float seconds) {
        node->runAction(EaseBackOut::create(MoveBy::create(seconds, Vec2(0, -kParkedRise))));
    };
    const int entry = data->sceneEntry;
    if (entry == SceneEntry::TitleToPlay) {
        bringIn(btnBack, 0.65f);
        bringIn(starBar, 1.05f);
    }
    if (entry == SceneEntry::TimeAttackSelectToPlay) bringIn(lblMoves, 1.05f);
    if (entry == SceneEntry::StageSelectToPlay) bringIn(lblStage, 1.05f);
    if (entry == SceneEntry::StageSelectToPlay || entry == SceneEntry::TimeAttackSelectToPlay ||
        entry == SceneEntry::TitleToPlay) {
        bringIn(btnRetry, 0.65f);
    }

    for (size_t i = 0; i < starSprites.size(); ++i) {
        starSprites[i]->runAction(Sequence::create(DelayTime::create(0.15f * i),
                                                   EaseBackOut::create(MoveBy::create(0.375f, Vec2(-W, 0)))));
    }

    log("currently playing stage %d\n", data->curStage);

    rules_->startHints(*this);
}

void Game::onBoardSolved(int row, int col) {
    solveHandled_ = true;
    solvePending_ = false;
    saved_puzzle::clear();  // a solved puzzle does not come back
    if (tutorialStep > 0) animateTutorialClear();
    busy = true;
    animateRightSpotBurst(row, col);
    rules_->finishSolve(*this);
}

void Game::animateStageClear() {
    animateFireworks();
    animateBoardOut();
}

void Game::animateFireworks() {
    SoundManager::getInstance()->playHaptic(Haptic::Solve);
    const Size size = play::visibleSize();
    const float W = size.width;
    const float H = size.height;
    for (int i = 0; i < 5; ++i) {
        const float x = std::trunc(float(drawBelow(long(std::floor(0.8f * W)))) - 0.4f * W);
        const float y = std::trunc(float(drawBelow(long(std::floor(0.8f * H)))) - 0.4f * H);
        const Vec2 p(x, y);
        const Vec2 q = p * -0.75f;
        const Color3B c1 = DataManager::getPieceColor(runRandom().below(4) + 1);
        const Color3B c2 = DataManager::getPieceColor(runRandom().below(4) + 1);
        runAction(Sequence::create(DelayTime::create(0.1f * i), CallFunc::create([this, p, q, c1, c2] {
                                       animateSingleLargeFirework(p, c1);
                                       animateSingleLargeFirework(q, c2);
                                       SoundManager::getInstance()->playSFXFor(SFX::RightSpot, 0);
                                   })));
    }
}

void Game::animateSingleFirework(const Vec2& position, const Color3B& colour) {
    shootFirework(boardLayer, position, colour, false);
}

void Game::animateSingleLargeFirework(const Vec2& position, const Color3B& colour) {
    shootFirework(mainLayer, position, colour, true);
}

void Game::shootFirework(Node* container, const Vec2& position, const Color3B& colour, bool large) {
    for (int i = 0; i < kFireworkParticles; ++i) {
        auto* particle = Sprite::create("piece-3.png");
        container->addChild(particle, 99);
        particle->setPosition(position);
        particle->setScale(0);
        float r, s, t;
        if (large) {
            r = float(runRandom().below(10)) * 15 + 150;
            s = float(runRandom().below(9)) * 0.05f + 0.2f;
            t = float(runRandom().below(6)) * 0.1f + 0.2f;
        } else {
            r = float(runRandom().below(10)) * 10 + 125;
            s = float(runRandom().below(9)) * 0.035f + 0.1f;
            t = float(runRandom().below(6)) * 0.05f + 0.15f;
        }
        const double theta = kParticleAngleStep * i * std::numbers::pi / 180.0;
        const Vec2 end = position + Vec2(float(r * std::cos(theta)), float(r * std::sin(theta)));
        particle->setColor(colour);
        particle->runAction(Sequence::create(Spawn::create(EaseSineOut::create(MoveTo::create(t, end)),
                                                           EaseSineIn::create(FadeOut::create(t)),
                                                           EaseSineOut::create(ScaleTo::create(t, s))),
                                             RemoveSelf::create()));
    }
}

void Game::animateBoardOut() {
    const float W = play::visibleSize().width;
    boardLayer->runAction(Sequence::create(DelayTime::create(0.35f),
                                           EaseBackIn::create(MoveBy::create(0.475f, Vec2(-W, 0))),
                                           CallFunc::create([this] { goNextStage(); })));
}

void Game::goNextStage() {
    DataManager* data = DataManager::getInstance();
    data->bgColor = DataManager::getBGColor(runRandom().below(4));
    data->sceneEntry = SceneEntry::Direct;
    SceneRoutes::crossFadeTo(rules_->nextAfterSolve()(), 0.15f);
}

void Game::shrinkStars() {
    for (Sprite* star : starSprites) {
        star->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.275f, 0)), RemoveSelf::create()));
    }
    starSprites.clear();
}

void Game::leaveBoard(std::function<Scene*()> next) {
    leaving_ = true;
    saved_puzzle::clear();  // the player left the puzzle (Back, retry, skip)
    const float W = play::visibleSize().width;
    boardLayer->runAction(Sequence::create(DelayTime::create(0.15f),
                                           EaseBackIn::create(MoveBy::create(0.475f, Vec2(-W, 0))),
                                           CallFunc::create([next] {
                                               if (Scene* scene = next()) SceneRoutes::show(scene);
                                           })));
}

void Game::goStageSelect() { leaveByBack(rules_->backScene()); }

void Game::goTitle() { leaveByBack(&SceneRoutes::titleScene); }

void Game::leaveByBack(Scene* (*next)()) {
    if (busy) return;
    busy = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);

    DataManager* data = DataManager::getInstance();
    const bool toTitle = next == &SceneRoutes::titleScene;
    data->sceneEntry = toTitle ? SceneEntry::PlayToTitle : SceneEntry::PlayToSelect;
    const Vec2 up(0, kParkedRise);
    btnRetry->runAction(EaseBackIn::create(MoveBy::create(0.65f, up)));
    lblStage->runAction(EaseBackOut::create(MoveBy::create(0.65f, up)));
    if (rules_->countsMoves()) lblMoves->runAction(EaseBackIn::create(MoveBy::create(0.65f, up)));
    if (toTitle) {
        btnBack->runAction(EaseBackIn::create(MoveBy::create(0.65f, up)));
        starBar->runAction(EaseBackIn::create(MoveBy::create(0.65f, up)));
        shrinkStars();
    }
    leaveBoard(next);
}

void Game::retry() {
    if (busy) return;
    busy = true;
    SoundManager::getInstance()->playSFXFor(SFX::Button, 0);

    if (rules_->retriesSamePuzzle()) {
        DataManager::getInstance()->sceneEntry = SceneEntry::Direct;
        leaveBoard(&Game::createScene);
        return;
    }

    auto skip = [this] {
        DataManager::getInstance()->sceneEntry = SceneEntry::Direct;
        shrinkStars();
        leaveBoard(&Game::createScene);
    };
    auto* box = GenericMessageBoxSmall::create();
    if (!box) {
        log("Game: the skip question could not be shown\n");
        resumePlay();
        return;
    }
    box->fullInit(LocalString::fromEn("Skip this puzzle and\ngenerate a new one?"), skip, [this] { resumePlay(); },
                  true, true);
    addChild(box, 99999);
    box->show();
}

std::optional<SavedPuzzle> Game::puzzleInProgress() const {
    if (!gameLogic || waitingForBoard || leaving_ || solveHandled_ || solvePending_) return std::nullopt;
    const DataManager* data = DataManager::getInstance();
    SavedPuzzle puzzle;
    puzzle.mode = data->mode;
    puzzle.stage = rules_->savedNumber();
    puzzle.borders = gameLogic->borders;
    puzzle.pieces = gameLogic->pieces;
    puzzle.moves = rules_->countsMoves() ? static_cast<int32_t>(moves) : 0;
    puzzle.moveRecord = moveRecord_;
    puzzle.starWorth = rules_->earnsStars() ? gameLogic->starWorth : 0;
    // A board solved by the last move, whose landing has not been seen yet, is over too.
    if (GameLogicManager(puzzle.borders, puzzle.pieces).isStageCleared()) return std::nullopt;
    return puzzle;
}

void Game::keepInProgress() const {
    if (std::optional<SavedPuzzle> puzzle = puzzleInProgress()) saved_puzzle::save(*puzzle);
}
