/*
 * Supplies inherited defaults: an action is done at once, and stop clears target_ but leaves
 * originalTarget_ set.
 */
#include "engine/actions/Action.h"

#include "engine/Node.h"

namespace engine {

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

}  // namespace engine
