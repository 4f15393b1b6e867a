// The screens the play scene returns to.
#include "scenes/play/SceneRoutes.h"

#include "scenes/StageSelect.h"
#include "scenes/TimeAttackSelect.h"
#include "scenes/Title.h"

namespace play {

engine::Scene* stageSelectScene() { return StageSelect::createScene(); }
engine::Scene* timeAttackSelectScene() { return TimeAttackSelect::createScene(); }
engine::Scene* titleScene() { return Title::createScene(); }

}  // namespace play
