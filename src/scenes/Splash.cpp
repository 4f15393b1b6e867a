// The splash: the studio logo while the progress loads and the player signs in, then the
// title.
#include "scenes/Splash.h"

#include "audio/SoundManager.h"
#include "data/DataManager.h"
#include "locale/LocalString.h"
#include "scenes/RotationCover.h"
#include "scenes/SceneLayout.h"
#include "scenes/SceneRoutes.h"
#include "scenes/Title.h"
#include "services/SDKBoxBridge.h"

using namespace engine;

namespace {

// Moves its node to the left by the visible width as it is at each step, so that a turn
// during the splash still takes the logo out of sight: a distance fixed at the start
// would leave it on a wider screen.
class LeaveByScreenWidth : public MoveBy {
public:
    static LeaveByScreenWidth* create(float duration) {
        auto* action = new LeaveByScreenWidth();
        action->initWithDuration(duration);
        action->autorelease();
        return action;
    }
    void update(float t) override {
        delta_ = Vec2(-layout::visibleSize().width, 0);
        MoveBy::update(t);
    }

private:
    LeaveByScreenWidth() = default;
};

}  // namespace

Scene* Splash::createScene() {
    Scene* scene = Scene::create();
    if (Splash* layer = Splash::create()) {
        scene->addChild(layer, 0, "sceneLayer");
    } else {
        log("Splash: the splash could not be built\n");
    }
    return scene;
}

Splash* Splash::create() { return createAutoreleased<Splash>(); }

bool Splash::init() {
    if (!Layer::init()) return false;
    DataManager::getInstance()->loadData();
    SoundManager::getInstance()->playBGM();
    SDKBoxBridge::signIn();

    background = Sprite::create("whitepixel.png");
    gradient = Sprite::create("gradient.png");
    gradient->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    gradient->setOpacity(0);
    layout::fillScreen(background, gradient);
    background->setColor(Color3B::BLACK);
    addChild(background, 0);
    addChild(gradient, 0);

    mainLayer = Layer::create();
    addChild(mainLayer);
    mainLayer->setPosition(layout::visibleCentre());

    logo = Sprite::create(LocalString::fromEn("bmr-logo.png"));
    mainLayer->addChild(logo, 99);
    logo->setPosition(0, 0);
    logo->setOpacity(0);

    animateIn();
    return true;
}

void Splash::animateIn() {
    background->runAction(TintTo::create(kTintTime, DataManager::getInstance()->bgColor));
    logo->runAction(Sequence::create(FadeIn::create(kLogoFadeTime), DelayTime::create(kLogoHoldTime),
                                     EaseBackIn::create(LeaveByScreenWidth::create(kLogoLeaveTime)),
                                     CallFunc::create([] { SceneRoutes::showAfterSplash(); })));
}

void Splash::onScreenRotate(int, int) {
    layout::fillScreen(background, gradient);
    mainLayer->setPosition(layout::visibleCentre());
}

void Splash::onScreenWillRotate() { showRotationCover(this); }
