#include "scenes/SceneLayer.h"

#include <unordered_set>

namespace {

const char* const kName = "sceneLayer";

// Every SceneLayer alive: of() tells one from another node of the same name by it, as
// the browser build has no run-time type information to ask.
std::unordered_set<const engine::Node*>& alive() {
    static std::unordered_set<const engine::Node*> layers;
    return layers;
}

}  // namespace

SceneLayer::SceneLayer() { alive().insert(this); }

SceneLayer::~SceneLayer() { alive().erase(this); }

void SceneLayer::addTo(engine::Scene* scene, SceneLayer* layer) { scene->addChild(layer, 0, kName); }

SceneLayer* SceneLayer::of(const engine::Scene* scene) {
    engine::Node* child = scene ? scene->getChildByName(kName) : nullptr;
    return child && alive().count(child) ? static_cast<SceneLayer*>(child) : nullptr;
}

void SceneLayer::onScreenRotate(int, int) {}

void SceneLayer::onScreenWillRotate() {}

void SceneLayer::keepInProgress() const {}
