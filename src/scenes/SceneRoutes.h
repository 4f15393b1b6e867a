#pragma once
// Every change of screen goes through here, so the navigation between the screens reads
// in one file. Each scene is made when it is needed, so that it is built from
// DataManager as it stands at that moment.
namespace engine {
class Scene;
}
struct SavedPuzzle;

class SceneRoutes {
public:
    static engine::Scene* titleScene();
    static engine::Scene* stageSelectScene();
    static engine::Scene* timeAttackSelectScene();
    static engine::Scene* dailySelectScene();
    static engine::Scene* playScene();
    // The play scene taking up a puzzle saved by an earlier run, over the title.
    static engine::Scene* restoredPuzzleScene(const SavedPuzzle& puzzle);

    // The running scene gives way to `next` at once, or through a cross-fade.
    static void show(engine::Scene* next);
    static void crossFadeTo(engine::Scene* next, float seconds);

    static void showTitle() { show(titleScene()); }
    static void showStageSelect() { show(stageSelectScene()); }
    static void showTimeAttackSelect() { show(timeAttackSelectScene()); }
    static void showDailySelect() { show(dailySelectScene()); }
    static void showPlay() { show(playScene()); }
    // After the splash: the puzzle in progress when the last run ended, else the title.
    static void showAfterSplash();
};
