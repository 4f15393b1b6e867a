/*
 * Reshapes the progress of an inner interval action. The wrapper takes over the inner duration and
 * runs on its own clock; its update(t) sends t through the virtual ease() and hands the result to
 * the inner update(), so the inner action's step() is not used. Because the wrapper is an interval
 * action too, easings can be nested, the outer curve being applied first. The curves are plain
 * functions without state, and two macros generate the wrapper classes' create, clone and ease.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace easing {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;
// Pins both ends to exact values whatever rounding leaves in v. The composite actions compare t
// with 1.0f to recognise their end, so a result just short of 1 would not count as the end there.
float ends(float t, double v) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return float(v);
}
}  // namespace

// Halfway through, sineIn gives 1 - cos(45 degrees), about 0.29, and sineOut gives about 0.71.
float sineIn(float t) { return ends(t, 1.0 - std::cos(double(t) * kPi / 2)); }
float sineOut(float t) { return ends(t, std::sin(double(t) * kPi / 2)); }
float sineInOut(float t) { return ends(t, -0.5 * (std::cos(kPi * double(t)) - 1.0)); }
// Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
float backIn(float t) {
    double x = t;
    return ends(t, x * x * ((kBack + 1) * x - kBack));
}
float backOut(float t) {
    double x = double(t) - 1.0;
    return ends(t, x * x * ((kBack + 1) * x + kBack) + 1.0);
}
float backInOut(float t) {
    const double s = kBack * 1.525;
    double x = double(t) * 2;
    // The first half is a backIn squeezed to half size, the second a backOut ending at 1. Both
    // meet at 0.5: for t = 0.5, x becomes -1 and the result is -1 / 2 + 1.
    if (x < 1) return ends(t, (x * x * ((s + 1) * x - s)) / 2);
    x -= 2;
    return ends(t, (x * x * ((s + 1) * x + s)) / 2 + 1);
}
float powIn(float t, float rate) { return ends(t, std::pow(double(t), double(rate))); }
float powOut(float t, float rate) { return ends(t, std::pow(double(t), 1.0 / double(rate))); }
// At rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float powInOut(float t, float rate) {
    double x = double(t) * 2;
    if (x < 1) return ends(t, 0.5 * std::pow(x, double(rate)));
    return ends(t, 1.0 - 0.5 * std::pow(2.0 - x, double(rate)));
}
}  // namespace easing

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    action->retain();
    // The duration is read once, here; changing the inner action's duration later does not alter
    // the wrapper's.
    initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Must come before the base stop(), which clears the target_ tested here.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!target_) return;
    // The eased value is passed on unclamped, so the inner action has to cope with progress below
    // 0 or above 1 from the back curves.
    inner_->update(ease(t));
}

// clone() copies the inner action as well, so original and copy never share running state, and it
// returns nullptr when the inner action cannot be copied.
#define ENGINE_DEFINE_EASE(Name, curve)                         \
    Name* Name::create(ActionInterval* action) {                \
        if (!action) return nullptr;                            \
        auto* e = new Name();                                   \
        e->initWithAction(action);                              \
        e->autorelease();                                       \
        return e;                                               \
    }                                                           \
    Name* Name::clone() const {                                 \
        ActionInterval* c = inner_->clone();                    \
        if (!c) return nullptr;                                 \
        Name* e = create(c);                                    \
        e->setTag(tag_);                                        \
        return e;                                               \
    }                                                           \
    float Name::ease(float t) const { return easing::curve(t); }

// These curves depend on t alone. The rate macro further down differs in storing rate_, which
// clone() must hand on.
ENGINE_DEFINE_EASE(EaseSineIn, sineIn)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut)
ENGINE_DEFINE_EASE(EaseBackIn, backIn)
ENGINE_DEFINE_EASE(EaseBackOut, backOut)
ENGINE_DEFINE_EASE(EaseBackInOut, backInOut)
#undef ENGINE_DEFINE_EASE

#define ENGINE_DEFINE_RATE_EASE(Name, curve)                    \
    Name* Name::create(ActionInterval* action, float rate) {    \
        if (!action) return nullptr;                            \
        auto* e = new Name();                                   \
        e->initWithAction(action);                              \
        e->rate_ = rate;                                        \
        e->autorelease();                                       \
        return e;                                               \
    }                                                           \
    Name* Name::clone() const {                                 \
        ActionInterval* c = inner_->clone();                    \
        if (!c) return nullptr;                                 \
        Name* e = create(c, rate_);                             \
        e->setTag(tag_);                                        \
        return e;                                               \
    }                                                           \
    float Name::ease(float t) const { return easing::curve(t, rate_); }

ENGINE_DEFINE_RATE_EASE(EaseIn, powIn)
ENGINE_DEFINE_RATE_EASE(EaseOut, powOut)
ENGINE_DEFINE_RATE_EASE(EaseInOut, powInOut)
#undef ENGINE_DEFINE_RATE_EASE

}  // namespace engine
