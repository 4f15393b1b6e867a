#pragma once
// The view: the window's frame size in pixels and the design resolution.
//
// With ResolutionPolicy::FIXED_HEIGHT and a design size W x H the visible size is
// (ceil(frameWidth x H / frameHeight), H) design units and the visible origin is (0, 0):
// design 1280 x 1920 on a 600 x 900 frame gives 1280 x 1920, on 1920 x 1080 3414 x 1920.
// Until the application sets a design resolution there is none: one design unit is one
// frame pixel. The front end calls setFrameSize when the window changes; the application
// sets the design resolution again after that.
//
// Points are the screen's device-independent pixels (the browser's CSS pixels; one window
// pixel on the desktop): the front end says how many frame pixels make one, and which
// edges of the screen a notch or rounded corner covers (the safe-area insets, in points).
// The application sets the smallest touch area a menu item gets, in points (TouchArea.h).
#include <string>

#include "engine/Ref.h"
#include "engine/ValueTypes.h"

namespace engine {

enum class ResolutionPolicy {
    FIXED_HEIGHT,  // visible height = design height, width follows the frame's shape
    FIXED_WIDTH,   // visible width = design width, height follows the frame's shape
    EXACT_FIT,     // visible size = design size (stretched)
};

class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    // A view with a frame size already set.
    static GLView* createWithFrameSize(const std::string& viewName, float width, float height);

    const std::string& getViewName() const { return name_; }

    virtual void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }

    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return designSet_; }
    // The design size set, or else the frame size.
    Size getDesignResolutionSize() const { return designSet_ ? design_ : frame_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Frame pixels per design unit (x and y; equal except for EXACT_FIT). 1 without a frame.
    float getScaleX() const;
    float getScaleY() const;

    void setPixelsPerPoint(float pixels) { pixelsPerPoint_ = pixels > 0 ? pixels : 1.0f; }
    float getPixelsPerPoint() const { return pixelsPerPoint_; }
    // A length in points as design units (at the view's current scale).
    float pointsToDesign(float points) const { return points * pixelsPerPoint_ / getScaleY(); }
    // A length in design units as points.
    float designToPoints(float units) const { return units * getScaleY() / pixelsPerPoint_; }

    void setSafeAreaInsets(const Insets& points) { safeInsets_ = points; }
    Insets getSafeAreaInsets() const { return safeInsets_; }
    // The safe-area insets in design units.
    Insets getSafeAreaInsetsInDesign() const;

    // The smallest touch area of a menu item, width and height in points (0: the drawn size).
    void setMinimumTouchSize(float points) { minimumTouchSize_ = points > 0 ? points : 0.0f; }
    float getMinimumTouchSize() const { return minimumTouchSize_; }

    // A point of the window (pixels, origin top-left, y down) in design units (y up).
    Vec2 convertFramePointToDesign(const Vec2& framePoint) const;

    // Asks the front end to close (the front end polls isEndRequested()).
    virtual void end() { endRequested_ = true; }
    bool isEndRequested() const { return endRequested_; }

protected:
    GLView() = default;
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    bool designSet_ = false;
    bool endRequested_ = false;
    float pixelsPerPoint_ = 1;
    Insets safeInsets_;
    float minimumTouchSize_ = 0;
};

}  // namespace engine
