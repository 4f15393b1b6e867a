#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

using detail::finish;
using detail::kTimeEpsilon;

namespace {
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.0f) return b;
    double v = std::round(double(a) + (double(b) - double(a)) * double(t));
    return uint8_t(std::clamp(v, 0.0, 255.0));
}
}  // namespace

// ---------------------------------------------------------------- ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= double(duration_) - kTimeEpsilon; }

double ActionInterval::getOverflow() const { return std::max(0.0, elapsed_ - double(duration_)); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += double(std::max(0.0f, dt));
    float t = 1.0f;
    if (duration_ > 0 && !isDone()) t = float(std::min(1.0, elapsed_ / double(duration_)));
    update(t);
}

// ---------------------------------------------------------------- DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return finish(a);
}

DelayTime* DelayTime::clone() const {
    DelayTime* a = create(duration_);
    a->setTag(tag_);
    return a;
}

// ---------------------------------------------------------------- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return finish(a);
}

MoveBy* MoveBy::clone() const {
    MoveBy* a = create(duration_, delta_);
    a->setTag(tag_);
    return a;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
    interfered_ = false;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Stacking: take over whatever else moved the node since our last step.
    Vec2 current = target_->getPosition();
    if (current != previous_) {
        start_ += current - previous_;
        interfered_ = true;
    }
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return finish(a);
}

MoveTo* MoveTo::clone() const {
    MoveTo* a = create(duration_, end_);
    a->setTag(tag_);
    return a;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f && !interfered_ && target_->getPosition() == previous_) {
        target_->setPosition(end_);  // exactly on the target, free of rounding
        previous_ = end_;
        return;
    }
    MoveBy::update(t);
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = scaleX;
    a->endY_ = scaleY;
    return finish(a);
}

ScaleTo* ScaleTo::clone() const {
    ScaleTo* a = create(duration_, endX_, endY_);
    a->setTag(tag_);
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scaleX;
    a->byY_ = scaleY;
    return finish(a);
}

ScaleBy* ScaleBy::clone() const {
    ScaleBy* a = create(duration_, byX_, byY_);
    a->setTag(tag_);
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---------------------------------------------------------------- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->dst_ = degrees;
    return finish(a);
}

RotateTo* RotateTo::clone() const {
    RotateTo* a = create(duration_, dst_);
    a->setTag(tag_);
    return a;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = dst_ - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1.0f ? start_ + diff_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->angle_ = degrees;
    return finish(a);
}

RotateBy* RotateBy::clone() const {
    RotateBy* a = create(duration_, angle_);
    a->setTag(tag_);
    return a;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(start_ + angle_ * t);
}

// ---------------------------------------------------------------- Fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return finish(a);
}

FadeTo* FadeTo::clone() const {
    FadeTo* a = create(duration_, to_);
    a->setTag(tag_);
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    a->to_ = 255;
    return finish(a);
}

FadeIn* FadeIn::clone() const {
    FadeIn* a = create(duration_);
    a->setTag(tag_);
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return finish(a);
}

FadeOut* FadeOut::clone() const {
    FadeOut* a = create(duration_);
    a->setTag(tag_);
    return a;
}

// ---------------------------------------------------------------- TintTo

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return finish(a);
}

TintTo* TintTo::clone() const {
    TintTo* a = create(duration_, to_);
    a->setTag(tag_);
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

}  // namespace engine
