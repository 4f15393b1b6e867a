#pragma once
// The scenes the play scene leaves to. Each is made when it is needed, so that it is
// built from DataManager as it stands at that moment.
namespace engine {
class Scene;
}

namespace play {

engine::Scene* stageSelectScene();
engine::Scene* timeAttackSelectScene();
engine::Scene* titleScene();

}  // namespace play
