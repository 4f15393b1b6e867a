#include "engine/BackRequest.h"

#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// A node that can take a back press: a level, or a Back button that is enabled.
bool takesBack(Node* node) {
    if (node->asBackLevel()) return true;
    auto* item = node->asMenuItem();
    return item && item->isBackButton() && item->isEnabled();
}

// The shown levels and Back buttons under `node`, front-most first: children in front of
// the node (z >= 0) from the last drawn, the node itself, then the children behind it.
void collectFrontToBack(Node* node, std::vector<RefPtr<Node>>& out) {
    if (!node->isVisible()) return;
    if (auto* menu = node->asMenu(); menu && !menu->isEnabled()) return;
    const std::vector<Node*>& children = node->getChildren();
    size_t behind = 0;  // children are kept sorted by z
    while (behind < children.size() && children[behind]->getLocalZOrder() < 0) ++behind;
    for (size_t i = children.size(); i > behind; --i) collectFrontToBack(children[i - 1], out);
    if (takesBack(node)) out.emplace_back(node);
    for (size_t i = behind; i > 0; --i) collectFrontToBack(children[i - 1], out);
}

}  // namespace

BackLevel* BackLevel::create(std::function<bool()> onBack) {
    auto* level = createAutoreleased<BackLevel>();
    if (level) level->onBack_ = std::move(onBack);
    return level;
}

MenuItem* findBackButton(Node* root) {
    if (!root) return nullptr;
    std::vector<RefPtr<Node>> candidates;
    collectFrontToBack(root, candidates);
    for (const RefPtr<Node>& node : candidates) {
        if (auto* item = node->asMenuItem()) return item;
    }
    return nullptr;
}

bool requestBack() {
    Director* director = Director::getInstance();
    if (director->isInTransition()) return true;
    Scene* scene = director->getRunningScene();
    if (!scene) return false;
    // Collected first and held: a level's handler may take nodes out of the scene.
    std::vector<RefPtr<Node>> candidates;
    collectFrontToBack(scene, candidates);
    for (const RefPtr<Node>& node : candidates) {
        if (auto* level = node->asBackLevel()) {
            if (level->back()) return true;
        } else if (auto* item = node->asMenuItem()) {
            item->activate();
            return true;
        }
    }
    return false;
}

}  // namespace engine
