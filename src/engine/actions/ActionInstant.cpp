/*
 * Implements actions that take effect in a single update() call. Run on its own, an action fires
 * from step(), where done_ limits it to once per start; inside a composite the parent calls
 * update(1) directly and done_ plays no part. The progress value is ignored by the update()
 * methods here.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

namespace {
// The new action is handed to the autorelease pool, so a caller that wants to keep it must retain
// it.
template <typename T>
T* finish(T* action) {
    action->autorelease();
    return action;
}
// create() takes no tag, so clones get theirs copied here.
template <typename T>
T* tagged(T* action, int tag) {
    action->setTag(tag);
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Allows the action to fire again when it is restarted.
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_ || !target_) return;
    // Set before update(), since the effect may stop, restart or free this action; nothing is
    // touched afterwards.
    done_ = true;
    update(1.0f);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->function_ = std::move(function);
    return finish(a);
}

CallFunc* CallFunc::clone() const { return tagged(create(function_), tag_); }

void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (!function_) return;
    std::function<void()> f = function_;  // the call may free this action
    f();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* a = new CallFuncN();
    a->function_ = std::move(function);
    return finish(a);
}

CallFuncN* CallFuncN::clone() const { return tagged(create(function_), tag_); }

void CallFuncN::update(float) {
    if (!function_ || !target_) return;
    // The local copy keeps the function and its captures alive even if the call frees this action.
    std::function<void(Node*)> f = function_;
    f(target_);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return finish(a);
}

Place* Place::clone() const { return tagged(create(position_), tag_); }

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

Show* Show::create() { return finish(new Show()); }
Show* Show::clone() const { return tagged(create(), tag_); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return finish(new Hide()); }
Hide* Hide::clone() const { return tagged(create(), tag_); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return finish(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return tagged(create(), tag_); }
void ToggleVisibility::update(float) {
    // Relative to the current state, so firing twice restores the original visibility.
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return finish(a);
}

RemoveSelf* RemoveSelf::clone() const { return tagged(create(cleanup_), tag_); }

void RemoveSelf::update(float) {
    // Kept as the last statement because removing the target can also release this action.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
