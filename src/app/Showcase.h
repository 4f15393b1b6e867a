#pragma once
// A small engine showcase that stands in for the game until its scenes are in place:
// moving, turning and pulsing sprites, a label in English, Chinese and Japanese, and a
// button that plays a sound. Delete this file (and its use in main.cpp) when GameApp runs.
#include "engine/Application.h"
#include "engine/Scene.h"

namespace corvanta::app {

class ShowcaseApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeDidChange(int width, int height) override;
};

// The showcase laid out for the current visible size.
engine::Scene* createShowcaseScene();

}  // namespace corvanta::app
