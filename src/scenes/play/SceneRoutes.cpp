#include "scenes/play/SceneRoutes.h"

#include "scenes/play/Game.h"

// The select scenes and the title are not part of the game yet: until they are, every
// way out of a puzzle starts a fresh play scene from what DataManager holds.
namespace play {

engine::Scene* stageSelectScene() { return Game::createScene(); }
engine::Scene* timeAttackSelectScene() { return Game::createScene(); }
engine::Scene* titleScene() { return Game::createScene(); }

}  // namespace play
