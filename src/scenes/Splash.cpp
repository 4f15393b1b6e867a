// The splash: the studio logo while the progress loads and the player signs in, then the
// title.
#include "scenes/Splash.h"

#include <algorithm>
#include <cstdint>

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
        SceneLayer::addTo(scene, layer);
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
    // Where the platform has already shown the logo fading in (a browser page, while the
    // game's code loads), the splash goes on from that moment: its time runs while the
    // rest loads instead of after it.
    const float shown = std::clamp(static_cast<float>(Platform::app().launchScreenSeconds()), 0.0f,
                                   kLogoFadeTime + kLogoHoldTime);
    logo->setOpacity(static_cast<uint8_t>(255.0f * std::min(1.0f, shown / kLogoFadeTime)));
    const float fadeLeft = std::max(0.0f, kLogoFadeTime - shown);
    const float holdLeft = kLogoHoldTime - std::max(0.0f, shown - kLogoFadeTime);
    logo->runAction(Sequence::create(FadeIn::create(fadeLeft), DelayTime::create(holdLeft),
                                     EaseBackIn::create(LeaveByScreenWidth::create(kLogoLeaveTime)),
                                     CallFunc::create([] { Platform::files().whenAllArrived(SceneRoutes::showAfterSplash); })));
}

void Splash::onScreenRotate(int, int) {
    layout::fillScreen(background, gradient);
    mainLayer->setPosition(layout::visibleCentre());
}

void Splash::onScreenWillRotate() { showRotationCover(this); }
