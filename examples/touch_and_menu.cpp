// Touch and a menu: tap anywhere and the piece glides there; the buttons below spin it or
// bring it home. A label counts the taps.
//
//   build/examples/example_touch_and_menu                 (click or touch the window)
//   build/examples/example_touch_and_menu --offscreen --frames 30 --screenshot b.png
#include <string>

#include "ExampleRunner.h"

using namespace engine;

namespace {

// A layer that keeps what its touch handler and its buttons work on.
class TouchLayer : public Layer {
public:
    static TouchLayer* create() { return createAutoreleased<TouchLayer>(); }

    bool init() override {
        if (!Layer::init()) return false;
        const Size size = Director::getInstance()->getVisibleSize();
        const Vec2 origin = Director::getInstance()->getVisibleOrigin();
        home_ = origin + Vec2(size.width / 2, size.height * 0.6f);

        addChild(examples::makeBackground(Color3B(45, 57, 75)));

        piece_ = Sprite::create("piece-3.png");
        piece_->setColor(Color3B(255, 150, 44));
        piece_->setScale(0.6f);
        piece_->setPosition(home_);
        addChild(piece_, 1);

        taps_ = Label::createWithSystemFont("Tap anywhere", "Arial", 48);
        taps_->setPosition(origin + Vec2(size.width / 2, size.height - 100));
        addChild(taps_, 2);

        // A touch listener: onTouchBegan says whether it takes the touch (true: the later
        // phases of this touch come here too); onTouchEnded gets the point where it ended.
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        listener->onTouchEnded = [this](Touch* touch, Event*) {
            taps_->setString("Taps: " + std::to_string(++count_));
            glideTo(touch->getLocation());
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

        // A menu of image buttons. The menu sits at the centre of the screen, so its items
        // are placed relative to the centre. A menu takes the touches on its items, so a
        // press on a button does not move the piece.
        MenuItemImage* spinButton = MenuItemImage::create("btn-play.png", "btn-play.png", [this](Ref*) { spin(); });
        MenuItemImage* homeButton = MenuItemImage::create("btn-retry.png", "btn-retry.png", [this](Ref*) { goHome(); });
        spinButton->setScale(0.6f);
        spinButton->setPosition(-120, -size.height * 0.3f);
        homeButton->setPosition(170, -size.height * 0.3f);
        // The selected image is shown while the button is held: darker here.
        spinButton->getSelectedImage()->setColor(Color3B(180, 180, 180));
        homeButton->getSelectedImage()->setColor(Color3B(180, 180, 180));
        addChild(Menu::create(spinButton, homeButton), 3);
        return true;
    }

private:
    void glideTo(const Vec2& point) {
        piece_->stopActionByTag(kGlideTag);  // a new tap replaces the glide under way
        Action* glide = EaseSineOut::create(MoveTo::create(0.4f, point));
        glide->setTag(kGlideTag);
        piece_->runAction(glide);
    }

    void spin() { piece_->runAction(EaseBackOut::create(RotateBy::create(0.6f, 360))); }

    void goHome() { glideTo(home_); }

    static constexpr int kGlideTag = 1;
    Sprite* piece_ = nullptr;
    Label* taps_ = nullptr;
    Vec2 home_;
    int count_ = 0;
};

Scene* makeScene() {
    Scene* scene = Scene::create();
    scene->addChild(TouchLayer::create());
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    return examples::runExample(argc, argv, "Touch and a menu", makeScene);
}
