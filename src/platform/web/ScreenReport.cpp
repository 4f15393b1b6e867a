#include "platform/web/ScreenReport.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace corvanta::web {
namespace {

using nlohmann::json;

bool visibleToTheRoot(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

std::string firstLabelText(const engine::Node* node) {
    for (const engine::Node* child : node->getChildren()) {
        if (const auto* label = dynamic_cast<const engine::Label*>(child)) return label->getString();
        const std::string inner = firstLabelText(child);
        if (!inner.empty()) return inner;
    }
    return "";
}

void collectLabels(engine::Node* node, std::vector<engine::Label*>& out) {
    for (engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
        collectLabels(child, out);
    }
}

// Design units to points, y flipped to run down from the top edge.
struct ToPoints {
    float perUnit = 1;
    float visibleHeight = 0;
    json rect(const engine::Rect& r) const {
        return json::array({r.getMinX() * perUnit, (visibleHeight - r.getMaxY()) * perUnit, r.size.width * perUnit,
                            r.size.height * perUnit});
    }
};

}  // namespace

std::string describeScreen() {
    engine::Director* director = engine::Director::getInstance();
    const engine::GLView* view = director->getOpenGLView();
    json report = {{"controls", json::array()}, {"texts", json::array()}};
    engine::Scene* scene = director->getRunningScene();
    if (!view || !scene) return report.dump();
    const engine::Size visible = director->getVisibleSize();
    const ToPoints points{view->designToPoints(1), visible.height};
    const engine::Rect screen(0, 0, visible.width, visible.height);

    for (engine::MenuItem* item : engine::touchableItems(scene)) {
        const auto drawn = engine::drawnAreaOf(*item);
        const auto touch = engine::touchAreaOf(*item);
        if (!drawn || !touch || !drawn->intersectsRect(screen)) continue;
        const auto* sprite = dynamic_cast<const engine::MenuItemSprite*>(item);
        const engine::Sprite* image = sprite ? sprite->getNormalImage() : nullptr;
        report["controls"].push_back({{"image", image ? image->getImageName() : ""},
                                      {"label", firstLabelText(item)},
                                      {"drawn", points.rect(*drawn)},
                                      {"touch", points.rect(*touch)}});
    }

    std::vector<engine::Label*> labels;
    collectLabels(scene, labels);
    for (engine::Label* label : labels) {
        if (label->getString().empty() || label->getDisplayedOpacity() == 0 || !visibleToTheRoot(label)) continue;
        const engine::AffineTransform toWorld = label->getNodeToWorldTransform();
        if (!toWorld.isInvertible()) continue;
        const engine::Rect area = toWorld.applyToRect(engine::Rect(engine::Vec2(0, 0), label->getContentSize()));
        if (!area.intersectsRect(screen)) continue;
        const float scale = std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);  // the vertical one
        report["texts"].push_back({{"text", label->getString()}, {"size", label->getFontSize() * scale * points.perUnit}});
    }

    const engine::Insets safe = view->getSafeAreaInsets();
    report["safeArea"] = json::array({safe.top, safe.right, safe.bottom, safe.left});
    report["view"] = json::array({visible.width * points.perUnit, visible.height * points.perUnit});
    return report.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace corvanta::web
