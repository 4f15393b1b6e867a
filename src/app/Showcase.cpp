#include "app/Showcase.h"

#include <string>

#include "engine/Engine.h"

namespace corvanta::app {
namespace {

using namespace engine;

const Color3B kBackground{30, 42, 56};
const Color3B kPieceColours[] = {{233, 84, 84}, {246, 190, 60}, {72, 180, 110}, {70, 140, 230}};

Label* label(const std::string& text, float size, const Vec2& at) {
    Label* l = Label::createWithSystemFont(text, "Arial", size);
    l->setPosition(at);
    return l;
}

}  // namespace

Scene* createShowcaseScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer, 0, "sceneLayer");
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 centre(visible.width / 2, visible.height / 2);

    Sprite* background = Sprite::create("whitepixel.png");
    background->setPosition(centre);
    background->setScale(visible.width, visible.height);
    background->setColor(kBackground);
    layer->addChild(background, -1);

    // A row of pieces: each bobs, the outer ones turn, the inner ones pulse.
    for (int i = 0; i < 4; ++i) {
        Sprite* piece = Sprite::create("piece-3.png");
        piece->setColor(kPieceColours[i]);
        piece->setPosition(centre.x + (i - 1.5f) * 200, visible.height * 0.72f);
        layer->addChild(piece);
        auto* bob = MoveBy::create(0.6f + 0.1f * i, Vec2(0, 60));
        piece->runAction(RepeatForever::create(
            Sequence::create(EaseSineInOut::create(bob), EaseSineInOut::create(MoveBy::create(0.6f + 0.1f * i, Vec2(0, -60))), nullptr)));
        if (i == 0 || i == 3) {
            piece->runAction(RepeatForever::create(RotateBy::create(2.0f, i == 0 ? 360.0f : -360.0f)));
        } else {
            piece->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, 1.15f), ScaleTo::create(0.5f, 0.9f), nullptr)));
        }
    }

    // A frame that turns with a child piece inside it: transforms compose.
    Sprite* frame = Sprite::create("border-3.png");
    frame->setPosition(centre.x, visible.height * 0.52f);
    frame->setScale(1.3f);
    layer->addChild(frame);
    Sprite* inner = Sprite::create("piece-3.png");
    inner->setScale(0.5f);
    inner->setColor(kPieceColours[2]);
    inner->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(inner);
    frame->runAction(RepeatForever::create(RotateBy::create(4.0f, 360.0f)));
    inner->runAction(RepeatForever::create(
        Sequence::create(TintTo::create(0.8f, kPieceColours[3]), TintTo::create(0.8f, kPieceColours[0]), nullptr)));

    layer->addChild(label("Hello, world", 72, Vec2(centre.x, visible.height * 0.38f)));
    layer->addChild(label("你好，世界", 72, Vec2(centre.x, visible.height * 0.32f)));
    layer->addChild(label("こんにちは", 72, Vec2(centre.x, visible.height * 0.26f)));

    Label* taps = label("Tap the button", 48, Vec2(centre.x, visible.height * 0.09f));
    layer->addChild(taps);
    auto* button = MenuItemImage::create("btn-play.png", "btn-play.png", [taps](Ref*) {
        static int count = 0;
        ++count;
        Platform::audio().playEffect("sfx-th2.mp3", false, count % 2 ? 1.0f : 0.85f, 0.0f, 1.0f);
        taps->setString("Taps: " + std::to_string(count));
    });
    Menu* menu = Menu::create(button, nullptr);
    menu->setPosition(centre.x, visible.height * 0.16f);
    layer->addChild(menu);
    return scene;
}

bool ShowcaseApp::applicationDidFinishLaunching() {
    auto* director = Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(GLView::create("corvanta"));
    director->setAnimationInterval(1.0 / 60);
    director->getOpenGLView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
    Platform::audio().setBackgroundMusicVolume(0.6f);
    Platform::audio().playBackgroundMusic("sfx-bgm-3.mp3", true);
    director->runWithScene(createShowcaseScene());
    return true;
}

void ShowcaseApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    Platform::audio().pauseBackgroundMusic();
}

void ShowcaseApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    Platform::audio().resumeBackgroundMusic();
}

void ShowcaseApp::applicationScreenSizeDidChange(int, int) {
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1280, 1920, ResolutionPolicy::FIXED_HEIGHT);
    Director::getInstance()->replaceScene(createShowcaseScene());
}

}  // namespace corvanta::app
