// A puzzle started straight from the command line, as if its select screen had opened it.
#include "scenes/play/DirectStart.h"

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "engine/Engine.h"
#include "scenes/play/Game.h"

namespace play {

std::optional<int32_t> gameModeFromName(const std::string& name) {
    if (name == "stage") return GameMode::Stage;
    if (name == "endless") return GameMode::Endless;
    if (name == "timeattack") return GameMode::TimeAttack;
    if (name == "blind") return GameMode::Blind;
    if (name == "reblind") return GameMode::ReBlind;
    return std::nullopt;
}

engine::Scene* createDirectStartScene(int32_t mode, int number) {
    DataManager* data = DataManager::getInstance();
    data->loadData();

    switch (mode) {
        case GameMode::Endless:
        case GameMode::Blind:
        case GameMode::ReBlind:
            data->mode = mode;
            data->curStage = -1;
            data->sceneEntry = SceneEntry::TitleToPlay;
            break;
        case GameMode::TimeAttack:
            if (number < 0 || number >= DataManager::kNumTimeAttack) {
                engine::log("direct start: no time-attack difficulty %d (0 to %d), playing 0\n", number,
                            DataManager::kNumTimeAttack - 1);
                number = 0;
            }
            data->mode = mode;
            data->curStage = number;
            data->sceneEntry = SceneEntry::TimeAttackSelectToPlay;
            data->loadStageDataFromFile(number, "ta");
            break;
        default:
            if (mode != GameMode::Stage) engine::log("direct start: unknown mode %d, playing stage mode\n", mode);
            if (number < 1 || number > DataManager::kNumStages) {
                engine::log("direct start: no stage %d (1 to %d), playing stage 1\n", number, DataManager::kNumStages);
                number = 1;
            }
            data->mode = GameMode::Stage;
            data->curStage = number;
            data->sceneEntry = SceneEntry::StageSelectToPlay;
            data->loadStageDataFromFile(number, "s");
            break;
    }
    SoundManager::getInstance()->playBGM();
    return Game::createScene();
}

}  // namespace play
