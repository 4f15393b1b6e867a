// Every change of screen: the one place that says which screen follows which.
#include "scenes/SceneRoutes.h"

#include "data/DataManager.h"
#include "data/SavedPuzzle.h"
#include "engine/Engine.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/daily/DailySelect.h"
#include "scenes/play/Game.h"

using namespace engine;

Scene* SceneRoutes::titleScene() { return Title::createScene(); }
Scene* SceneRoutes::stageSelectScene() { return StageSelect::createScene(); }
Scene* SceneRoutes::timeAttackSelectScene() { return TimeAttackSelect::createScene(); }
Scene* SceneRoutes::dailySelectScene() { return DailySelect::createScene(); }
Scene* SceneRoutes::playScene() { return Game::createScene(); }

void SceneRoutes::show(Scene* next) { Director::getInstance()->replaceScene(next); }

void SceneRoutes::crossFadeTo(Scene* next, float seconds) {
    Director::getInstance()->replaceScene(TransitionCrossFade::create(seconds, next));
}

Scene* SceneRoutes::restoredPuzzleScene(const SavedPuzzle& puzzle) {
    DataManager* data = DataManager::getInstance();
    data->mode = puzzle.mode;
    data->curStage = puzzle.stage;
    data->borders = puzzle.borders;
    data->pieces = puzzle.pieces;
    data->sceneEntry = SceneEntry::TitleToPlay;
    data->puzzleToRestore = puzzle;
    log("play: the puzzle in progress is back (mode %d, stage %d)\n", puzzle.mode, puzzle.stage);
    return Game::createScene();
}

void SceneRoutes::showAfterSplash() {
    if (std::optional<SavedPuzzle> saved = saved_puzzle::load()) {
        show(restoredPuzzleScene(*saved));
    } else {
        showTitle();
    }
}
