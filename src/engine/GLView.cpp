#include "engine/GLView.h"

#include <cmath>

namespace engine {

GLView* GLView::create(const std::string& viewName) {
    auto* v = new GLView();
    v->name_ = viewName;
    v->autorelease();
    return v;
}

GLView* GLView::createWithFrameSize(const std::string& viewName, float width, float height) {
    GLView* v = create(viewName);
    v->setFrameSize(width, height);
    return v;
}

void GLView::setFrameSize(float width, float height) { frame_ = Size(width, height); }

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = Size(width, height);
    policy_ = policy;
    designSet_ = true;
}

Size GLView::getVisibleSize() const {
    if (!designSet_) return frame_;
    if (frame_.width <= 0 || frame_.height <= 0) return design_;
    switch (policy_) {
        case ResolutionPolicy::FIXED_HEIGHT: {
            double w = double(frame_.width) * double(design_.height) / double(frame_.height);
            return Size(float(std::ceil(w - 1e-6)), design_.height);
        }
        case ResolutionPolicy::FIXED_WIDTH: {
            double h = double(frame_.height) * double(design_.width) / double(frame_.width);
            return Size(design_.width, float(std::ceil(h - 1e-6)));
        }
        case ResolutionPolicy::EXACT_FIT:
            break;
    }
    return design_;
}

float GLView::getScaleX() const {
    if (!designSet_ || frame_.width <= 0 || frame_.height <= 0) return 1.0f;
    switch (policy_) {
        case ResolutionPolicy::FIXED_HEIGHT: return frame_.height / design_.height;
        case ResolutionPolicy::FIXED_WIDTH: return frame_.width / design_.width;
        case ResolutionPolicy::EXACT_FIT: return frame_.width / design_.width;
    }
    return 1.0f;
}

float GLView::getScaleY() const {
    if (!designSet_ || frame_.width <= 0 || frame_.height <= 0) return 1.0f;
    switch (policy_) {
        case ResolutionPolicy::FIXED_HEIGHT: return frame_.height / design_.height;
        case ResolutionPolicy::FIXED_WIDTH: return frame_.width / design_.width;
        case ResolutionPolicy::EXACT_FIT: return frame_.height / design_.height;
    }
    return 1.0f;
}

Insets GLView::getSafeAreaInsetsInDesign() const {
    return Insets{pointsToDesign(safeInsets_.top), pointsToDesign(safeInsets_.right), pointsToDesign(safeInsets_.bottom),
                  pointsToDesign(safeInsets_.left)};
}

Vec2 GLView::convertFramePointToDesign(const Vec2& framePoint) const {
    Vec2 origin = getVisibleOrigin();
    return Vec2(origin.x + framePoint.x / getScaleX(), origin.y + (frame_.height - framePoint.y) / getScaleY());
}

}  // namespace engine
