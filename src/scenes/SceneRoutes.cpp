// Every change of screen: the one place that says which screen follows which.
#include "scenes/SceneRoutes.h"

#include "engine/Engine.h"
#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"
#include "scenes/play/Game.h"

using namespace engine;

Scene* SceneRoutes::titleScene() { return Title::createScene(); }
Scene* SceneRoutes::stageSelectScene() { return StageSelect::createScene(); }
Scene* SceneRoutes::timeAttackSelectScene() { return TimeAttackSelect::createScene(); }
Scene* SceneRoutes::playScene() { return Game::createScene(); }

void SceneRoutes::show(Scene* next) { Director::getInstance()->replaceScene(next); }

void SceneRoutes::crossFadeTo(Scene* next, float seconds) {
    Director::getInstance()->replaceScene(TransitionCrossFade::create(seconds, next));
}
