#pragma once
// Easing wrappers: they run the inner interval action with a reshaped time curve, and
// are interval actions themselves, so they can wrap one another
// (EaseSineOut::create(EaseBackIn::create(ScaleTo::create(0.215f, 0.7f)))).
// The usual Penner curves; back easing overshoots with 1.70158.
#include "engine/actions/ActionInterval.h"

namespace engine {

// The curves, usable on their own: f(0) = 0, f(1) = 1.
namespace easing {
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float powIn(float t, float rate);
float powOut(float t, float rate);
float powInOut(float t, float rate);
}  // namespace easing

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    ~ActionEase() override;

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;
};

#define ENGINE_DECLARE_EASE(Name)                      \
    class Name : public ActionEase {                   \
    public:                                            \
        static Name* create(ActionInterval* action);   \
        Name* clone() const override;                  \
                                                       \
    protected:                                         \
        Name() = default;                              \
        float ease(float t) const override;            \
    };

ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
#undef ENGINE_DECLARE_EASE

// t^rate and its mirror images.
#define ENGINE_DECLARE_RATE_EASE(Name)                             \
    class Name : public ActionEase {                               \
    public:                                                        \
        static Name* create(ActionInterval* action, float rate);   \
        Name* clone() const override;                              \
                                                                   \
    protected:                                                     \
        Name() = default;                                          \
        float ease(float t) const override;                        \
        float rate_ = 2;                                           \
    };

ENGINE_DECLARE_RATE_EASE(EaseIn)
ENGINE_DECLARE_RATE_EASE(EaseOut)
ENGINE_DECLARE_RATE_EASE(EaseInOut)
#undef ENGINE_DECLARE_RATE_EASE

}  // namespace engine
