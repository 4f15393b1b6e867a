// Sprites and actions: an image drawn in memory at start-up, three sprites made from it,
// and actions that move, turn, scale, fade and tint them.
//
//   build/examples/example_sprites_and_actions            (a window; close it to end)
//   build/examples/example_sprites_and_actions --offscreen --frames 90 --screenshot a.png
#include <cmath>
#include <cstdint>

#include "ExampleRunner.h"

using namespace engine;

namespace {

// A white disc with a soft edge, drawn pixel by pixel into an engine::Image. White images
// take any colour with setColor.
Image makeDisc(int size) {
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.resize(static_cast<size_t>(size) * size * 4);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float alpha = std::fmin(1.0f, std::fmax(0.0f, r - d));  // one pixel of edge
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(alpha * 255);
        }
    }
    return image;
}

Scene* makeScene() {
    Scene* scene = Scene::create();
    scene->addChild(examples::makeBackground(Color3B(40, 44, 60)));

    // The texture cache keeps the image under a name; sprites are made from the texture.
    Texture2D* disc = Director::getInstance()->getTextureCache()->addImage(makeDisc(128), "disc");

    const Size size = Director::getInstance()->getVisibleSize();
    const Vec2 centre = Director::getInstance()->getVisibleOrigin() + Vec2(size.width / 2, size.height / 2);

    // 1. Back and forth for ever: a Sequence of two eased moves inside a RepeatForever.
    Sprite* swinging = Sprite::createWithTexture(disc);
    swinging->setColor(Color3B(255, 81, 80));
    swinging->setPosition(centre + Vec2(-200, 250));
    scene->addChild(swinging);
    swinging->runAction(RepeatForever::create(Sequence::create(
        EaseSineInOut::create(MoveBy::create(1.0f, Vec2(400, 0))),
        EaseSineInOut::create(MoveBy::create(1.0f, Vec2(-400, 0))))));

    // 2. Several actions at once: a Spawn turns and grows, then the colour changes.
    //    A packaged image (a game piece) is a sprite just the same.
    Sprite* piece = Sprite::create("piece-3.png");
    piece->setPosition(centre);
    piece->setScale(0.2f);
    scene->addChild(piece);
    piece->runAction(Sequence::create(
        Spawn::create(RotateBy::create(1.0f, 360), EaseBackOut::create(ScaleTo::create(1.0f, 1.0f))),
        TintTo::create(0.5f, 50, 206, 190)));

    // 3. A pulse: fade out and in, three times, then a callback writes to the log.
    Sprite* pulsing = Sprite::createWithTexture(disc);
    pulsing->setColor(Color3B(255, 197, 55));
    pulsing->setPosition(centre + Vec2(0, -280));
    scene->addChild(pulsing);
    pulsing->runAction(Sequence::create(
        Repeat::create(Sequence::create(FadeTo::create(0.25f, 60), FadeTo::create(0.25f, 255)), 3),
        CallFunc::create([] { log("example: the pulse has ended\n"); })));
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    return examples::runExample(argc, argv, "Sprites and actions", makeScene);
}
