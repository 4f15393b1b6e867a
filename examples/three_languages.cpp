// A label in three languages: the same greeting in English, Chinese and Japanese. Labels
// take UTF-8 text; characters the chosen font lacks (here the Chinese and Japanese ones)
// are drawn with an installed CJK font.
//
//   build/examples/example_three_languages --offscreen --frames 30 --screenshot c.png
#include "ExampleRunner.h"

using namespace engine;

namespace {

struct Greeting {
    const char* text;
    Color3B colour;
};

Scene* makeScene() {
    Scene* scene = Scene::create();
    scene->addChild(examples::makeBackground(Color3B(53, 74, 59)));

    const Greeting greetings[] = {
        {"Slide every colour home", Color3B(255, 255, 255)},
        {"把每种颜色滑回家", Color3B(255, 197, 55)},
        {"すべての色を家に滑らせよう", Color3B(50, 206, 190)},
    };
    const Size size = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    float y = size.height * 0.7f;
    for (const Greeting& g : greetings) {
        // createWithSystemFont takes a font family; the text is rasterised at the screen's
        // pixel size, so it stays sharp in any window.
        Label* label = Label::createWithSystemFont(g.text, "Arial", 52);
        label->setTextColor(toColor4B(g.colour));
        label->setPosition(origin + Vec2(size.width / 2, y));
        scene->addChild(label);
        y -= size.height * 0.2f;
    }

    // A long text wraps at a maximum line width; setLineBreakWithoutSpace lets it break
    // between characters too, as Chinese and Japanese have no spaces.
    Label* wrapped = Label::createWithSystemFont("一つのラベルは長い文を幅に合わせて何行にも折り返します", "Arial", 36);
    wrapped->setAlignment(TextAlign::Center);
    wrapped->setMaxLineWidth(size.width * 0.8f);
    wrapped->setLineBreakWithoutSpace(true);
    wrapped->setPosition(origin + Vec2(size.width / 2, size.height * 0.15f));
    scene->addChild(wrapped);
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    return examples::runExample(argc, argv, "A label in three languages", makeScene);
}
