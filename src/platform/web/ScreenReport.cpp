#include "platform/web/ScreenReport.h"

#include <cmath>

#include "engine/Engine.h"
#include "platform/json/JsonText.h"

namespace corvanta::web {
namespace {

bool visibleToTheRoot(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

std::string firstLabelText(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Label* label = child->asLabel()) return label->getString();
        const std::string inner = firstLabelText(child);
        if (!inner.empty()) return inner;
    }
    return "";
}

void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (engine::Label* label = child->asLabel()) out.push_back(label);
        collectLabels(child, out);
    }
}

// Design units to points, y flipped to run down from the top edge.
struct ToPoints {
    float perUnit = 1;
    float visibleHeight = 0;
    void rect(json::Writer& w, const engine::Rect& r) const {
        w.beginArray().number(r.getMinX() * perUnit).number((visibleHeight - r.getMaxY()) * perUnit);
        w.number(r.size.width * perUnit).number(r.size.height * perUnit).endArray();
    }
};

}  // namespace

// {"controls":[..],"safeArea":[..],"texts":[..],"unit":n,"view":[..]}, names in byte order.
std::string describeScreen() {
    engine::Director* director = engine::Director::getInstance();
    const engine::GLView* view = director->getOpenGLView();
    engine::Scene* scene = director->getRunningScene();
    if (!view || !scene) return R"({"controls":[],"texts":[]})";
    const engine::Size visible = director->getVisibleSize();
    const ToPoints points{view->designToPoints(1), visible.height};
    const engine::Rect screen(0, 0, visible.width, visible.height);

    json::Writer w;
    w.beginObject().key("controls").beginArray();
    for (engine::MenuItem* item : engine::touchableItems(scene)) {
        const auto drawn = engine::drawnAreaOf(*item);
        const auto touch = engine::touchAreaOf(*item);
        if (!drawn || !touch || !drawn->intersectsRect(screen)) continue;
        const engine::MenuItemSprite* sprite = item->asMenuItemSprite();
        const engine::Sprite* image = sprite ? sprite->getNormalImage() : nullptr;
        w.beginObject().key("drawn");
        points.rect(w, *drawn);
        w.key("image").string(image ? image->getImageName() : "").key("label").string(firstLabelText(item));
        w.key("touch");
        points.rect(w, *touch);
        w.endObject();
    }
    w.endArray();

    const engine::Insets safe = view->getSafeAreaInsets();
    w.key("safeArea").beginArray().number(safe.top).number(safe.right).number(safe.bottom).number(safe.left).endArray();

    w.key("texts").beginArray();
    std::vector<engine::Label*> labels;
    collectLabels(scene, labels);
    for (engine::Label* label : labels) {
        if (label->getString().empty() || label->getDisplayedOpacity() == 0 || !visibleToTheRoot(label)) continue;
        const engine::AffineTransform toWorld = label->getNodeToWorldTransform();
        if (!toWorld.isInvertible()) continue;
        const engine::Rect area = toWorld.applyToRect(engine::Rect(engine::Vec2(0, 0), label->getContentSize()));
        if (!area.intersectsRect(screen)) continue;
        const float scale = std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);  // the vertical one
        w.beginObject().key("size").number(label->getFontSize() * scale * points.perUnit);
        w.key("text").string(label->getString()).endObject();
    }
    w.endArray();

    w.key("unit").number(points.perUnit);
    w.key("view").beginArray().number(visible.width * points.perUnit).number(visible.height * points.perUnit);
    w.endArray().endObject();
    return w.take();
}

}  // namespace corvanta::web
