#pragma once
// Actions that last a given time. Each maps elapsed time to t in [0, 1].
//
// Rules the users of these actions rely on (the composites that run other actions are in
// ActionComposite.h):
//  - MoveBy and MoveTo stack: each applies only its own change per step, so two moves
//    running at once on one node add up.
//  - ScaleTo, RotateTo, FadeTo/FadeIn/FadeOut and TintTo start from the node's value at the
//    moment they start and land exactly on their end value.
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/platform/Types.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override { return nullptr; }

    // Seconds since start (may exceed the duration by the overflow of the last step).
    double getElapsed() const { return elapsed_; }
    // Seconds left over past the end after the last step (0 while running).
    double getOverflow() const;
    bool initWithDuration(float duration);

protected:
    ActionInterval() = default;
    double elapsed_ = 0;
};

namespace detail {
// Seconds: absorbs float rounding of frame steps when an action's end is tested.
inline constexpr double kTimeEpsilon = 1e-6;

// Hands a newly made action to the autorelease pool and returns it.
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}
}  // namespace detail

// Does nothing for `duration` seconds.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    void update(float) override {}

protected:
    DelayTime() = default;
};

// Moves by a delta, stacking with other moves running on the node.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
    bool interfered_ = false;
};

// Moves to a position (the delta is fixed when it starts), stacking like MoveBy. When no
// other move interfered, the node ends exactly on the position.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Multiplies the scale at start by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
    float byX_ = 1, byY_ = 1;
};

// Rotates to an angle in degrees along the shorter way (the start angle is first reduced
// into (-360, 360), the difference into [-180, 180]).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    float dst_ = 0, start_ = 0, diff_ = 0;
};

// Rotates by an angle in degrees (clockwise positive).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float angle_ = 0, start_ = 0;
};

// Opacity from its value at start to a given value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// FadeTo 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

protected:
    FadeIn() = default;
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

protected:
    FadeOut() = default;
};

// Colour from its value at start to a given colour.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B to_;
    Color3B from_;
};

}  // namespace engine
