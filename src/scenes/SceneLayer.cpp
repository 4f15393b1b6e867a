#include "scenes/SceneLayer.h"

void SceneLayer::onScreenRotate(int, int) {}

void SceneLayer::onScreenWillRotate() {}
