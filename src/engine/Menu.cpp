#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/TouchArea.h"

namespace engine {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithItems(items)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::init() { return initWithItems({}); }

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    Vec2 origin = director->getVisibleOrigin();
    setPosition(Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        if (item) Node::addChild(item, z++);
    }

    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || selectedItem_ || !isTreeVisible()) return false;
        MenuItem* item = getItemForLocation(touch->getLocation());
        if (!item) return false;
        selectedItem_ = item;
        item->retain();
        trackingOnItem_ = true;
        item->selected();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        if (!selectedItem_) return;
        bool on = getItemForLocation(touch->getLocation()) == selectedItem_;
        if (on == trackingOnItem_) return;
        trackingOnItem_ = on;
        if (on) {
            selectedItem_->selected();
        } else {
            selectedItem_->unselected();
        }
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        if (!selectedItem_) return;
        MenuItem* item = selectedItem_;
        selectedItem_ = nullptr;
        bool on = getItemForLocation(touch->getLocation()) == item;
        retain();
        item->unselected();
        if (on) item->activate();
        item->release();
        release();
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        if (!selectedItem_) return;
        MenuItem* item = selectedItem_;
        selectedItem_ = nullptr;
        item->unselected();
        item->release();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Menu::~Menu() {
    if (selectedItem_) selectedItem_->release();
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void Menu::addChild(Node* child) { Layer::addChild(child); }
void Menu::addChild(Node* child, int localZOrder) { Layer::addChild(child, localZOrder); }
void Menu::addChild(Node* child, int localZOrder, int tag) { Layer::addChild(child, localZOrder, tag); }
void Menu::addChild(Node* child, int localZOrder, const std::string& name) {
    Layer::addChild(child, localZOrder, name);
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    if (selectedItem_) {
        selectedItem_->unselected();
        selectedItem_->release();
        selectedItem_ = nullptr;
    }
    Layer::onExit();
}

bool Menu::isTreeVisible() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::getItemForLocation(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = (*it)->asMenuItem();
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        AffineTransform toWorld = item->getNodeToWorldTransform();
        if (!toWorld.isInvertible()) continue;  // scale 0: no area to hit
        Vec2 local = toWorld.inverse().apply(worldPoint);
        if (item->rect().containsPoint(local)) return item;
    }
    // Not on any of this menu's drawn items: the enlarged touch areas of the whole scene
    // decide (TouchArea.h), and the touch is this menu's only if the nearest is its own.
    Node* root = const_cast<Menu*>(this);
    while (root->getParent()) root = root->getParent();
    MenuItem* target = touchTargetAt(root, worldPoint);
    return target && target->getParent() == this ? target : nullptr;
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(5); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const auto& children = getChildren();
    float height = -padding;
    for (Node* c : children) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (Node* c : children) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace engine
