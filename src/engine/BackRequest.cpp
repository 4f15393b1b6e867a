#include "engine/BackRequest.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

namespace engine {
namespace {

bool shownAndEnabled(MenuItem* item) {
    if (!item->isEnabled()) return false;
    for (Node* n = item; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        if (auto* menu = dynamic_cast<Menu*>(n); menu && !menu->isEnabled()) return false;
    }
    return true;
}

}  // namespace

MenuItem* findBackButton(Node* root) {
    if (!root) return nullptr;
    if (auto* item = dynamic_cast<MenuItem*>(root); item && item->isBackButton() && shownAndEnabled(item)) return item;
    for (Node* child : root->getChildren()) {
        if (MenuItem* found = findBackButton(child)) return found;
    }
    return nullptr;
}

bool requestBack() {
    Director* director = Director::getInstance();
    if (director->isInTransition()) return false;
    MenuItem* back = findBackButton(director->getRunningScene());
    if (!back) return false;
    back->activate();
    return true;
}

}  // namespace engine
