#include "engine/actions/Action.h"

#include "engine/Node.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    ActionInterval* inner = inner_ ? inner_->clone() : nullptr;
    if (!inner) return nullptr;
    RepeatForever* r = create(inner);
    r->setTag(tag_);
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // Carry the time past the end of a pass into the next pass (several passes in one
    // long frame when the inner action is short).
    for (int guard = 0; target_ && inner_->isDone() && guard < 10000; ++guard) {
        double overflow = inner_->getOverflow();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) break;  // an empty pass: one per frame
        inner_->step(float(overflow));
    }
}

}  // namespace engine
