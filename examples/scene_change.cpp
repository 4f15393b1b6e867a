// A scene change with the cross-fade: two scenes that hand over to each other every
// second and a half, the new one fading in over the old. A tap changes at once.
//
//   build/examples/example_scene_change
//   build/examples/example_scene_change --offscreen --frames 100 --screenshot d.png
#include "ExampleRunner.h"

using namespace engine;

namespace {

constexpr float kFadeSeconds = 0.5f;
constexpr float kStaySeconds = 1.5f;

struct Look {
    const char* name;
    Color3B background;
    Color3B piece;
};

const Look kLooks[] = {
    {"Scene one", Color3B(67, 40, 75), Color3B(255, 81, 80)},
    {"Scene two", Color3B(45, 57, 75), Color3B(106, 120, 255)},
};

// Replaces the running scene by the scene of the other look, through a cross-fade.
void changeTo(int look);

// A scene's content lives in a layer: it owns the timer and the touch listener, which go
// away with it when the scene is replaced.
class LookLayer : public Layer {
public:
    explicit LookLayer(int look) : look_(look) {}

    bool init() override {
        if (!Layer::init()) return false;
        const Look& look = kLooks[look_];
        const Size size = Director::getInstance()->getVisibleSize();
        const Vec2 centre = Director::getInstance()->getVisibleOrigin() + Vec2(size.width / 2, size.height / 2);

        addChild(examples::makeBackground(look.background));
        Sprite* piece = Sprite::create("piece-3.png");
        piece->setColor(look.piece);
        piece->setPosition(centre);
        piece->setRotation(look_ * 45.0f);
        addChild(piece);
        Label* name = Label::createWithSystemFont(look.name, "Arial", 56);
        name->setPosition(centre + Vec2(0, 260));
        addChild(name);

        // A timer: once, after kStaySeconds (it starts when the scene is on screen).
        scheduleOnce([this](float) { changeTo(1 - look_); }, kStaySeconds, "change");

        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            unschedule("change");
            changeTo(1 - look_);
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }

private:
    int look_;
};

Scene* makeScene(int look) {
    Scene* scene = Scene::create();
    scene->addChild(createAutoreleased<LookLayer>(look));
    return scene;
}

void changeTo(int look) {
    // The transition is itself a scene: it draws the old scene and the new one fading in,
    // drops touches meanwhile, and then leaves the new scene running.
    Director::getInstance()->replaceScene(TransitionCrossFade::create(kFadeSeconds, makeScene(look)));
}

}  // namespace

int main(int argc, char** argv) {
    return examples::runExample(argc, argv, "A scene change with the cross-fade", [] { return makeScene(0); });
}
