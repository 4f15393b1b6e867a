#include "ui/TextBacking.h"

#include <algorithm>
#include <string>

namespace textbacking {
namespace {

constexpr float kGlyphBand = 1.2f;  // of the font size: accents and descenders included

// The plate's name among the label's children: no other child of a label has it.
const char* const kPlateName = "textBackingPlate";

// The one-pixel white image stretched over the label's box and its margin.
class Plate : public engine::Sprite {
public:
    static Plate* create(const engine::Size& margin) {
        auto* plate = new Plate(margin);
        plate->init();
        plate->autorelease();
        plate->setTexture("whitepixel.png");
        plate->setName(kPlateName);
        return plate;
    }
    const engine::Size margin;

private:
    explicit Plate(const engine::Size& m) : margin(m) {}
};

Plate* plateOf(engine::Label* label) {
    for (engine::Node* child : label->getChildren()) {
        if (child->getName() == kPlateName) return static_cast<Plate*>(child);
    }
    return nullptr;
}

}  // namespace

engine::Sprite* add(engine::Label* label, const engine::Color3B& colour, uint8_t opacity, const engine::Size& margin) {
    if (!label) return nullptr;
    Plate* plate = Plate::create(margin);
    plate->setColor(colour);
    plate->setOpacity(opacity);
    label->addChild(plate, -1);
    label->setCascadeOpacityEnabled(true);
    fit(label);
    return plate;
}

void fit(engine::Label* label) {
    Plate* plate = label ? plateOf(label) : nullptr;
    if (!plate) return;
    const engine::Size box = label->getContentSize();
    // Each line of the box has room above and below its glyphs (more with the CJK fonts,
    // whose lines are taller): the plate covers the glyphs' band, about 1.2 em a line, so
    // that it reaches no further over its neighbours than the text does. The lines of a
    // label that does not wrap are its paragraphs.
    float height = box.height;
    if (label->getMaxLineWidth() <= 0 && label->getDimensions().width <= 0 && label->getDimensions().height <= 0) {
        const std::string& text = label->getString();
        const float lines = float(1 + std::count(text.begin(), text.end(), '\n'));
        const float spare = box.height / lines - kGlyphBand * label->getFontSize();
        if (spare > 0) height -= spare;
    }
    plate->setPosition(box.width / 2, box.height / 2);
    plate->setScale(box.width + 2 * plate->margin.width, height + 2 * plate->margin.height);
}

}  // namespace textbacking
