/*
 * Runs child actions on a parent's clock: one after another, side by side, a set number of times
 * or without end. The first three kinds take time by two routes, step(dt) and update(t) from an
 * enclosing action, and both lead to updateAtTime, which works in seconds from the parent's start.
 * startWithTarget must come first, since it sets target_ and resets the progress counters. A child
 * may stop its parent from inside a call, so target_ is tested again after child updates and a
 * null ends the loop. Containers retain their children and release them on destruction.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

using detail::finish;
using detail::kTimeEpsilon;

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        // The size before push_back is the index this child is about to get. Durations 1, 0, 2
        // give starts 0, 1, 1, a total of 3 and lastTimed_ = 2.
        if (a->getDuration() > 0) s->lastTimed_ = s->actions_.size();
        s->actions_.push_back(a);
        s->starts_.push_back(total);
        // Summed in double so that rounding does not build up over a long list; only the total is
        // narrowed to float.
        total += double(a->getDuration());
    }
    s->initWithDuration(float(total));
    return finish(s);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* c = a->clone();
        // One child that cannot be copied makes the whole clone fail, rather than giving a
        // sequence with a gap.
        if (!c) return nullptr;
        copies.push_back(c);
    }
    Sequence* s = create(copies);
    s->setTag(tag_);
    return s;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    // No child is started here. updateAtTime starts each one when its turn comes, after the
    // children before it have finished.
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only a child that is under way needs stopping: earlier ones were stopped as they finished
    // and later ones never started. The base call comes last because it clears target_, which this
    // test reads.
    if (target_ && currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    // A negative dt counts as 0. elapsed_ itself is not clamped, only the time passed on, so the
    // excess over the duration is kept.
    elapsed_ += double(std::max(0.0f, dt));
    updateAtTime(std::min(elapsed_, double(duration_)), isDone());
}

void Sequence::update(float t) { updateAtTime(double(t) * double(duration_), t == 1.0f); }

// Finishes every child whose end has been passed, then updates the one under way. With children of
// 1 s and 2 s, time 1.5 completes the first and gives the second (1.5 - 1) / 2 = 0.25 in the same
// call. current_ only grows here, so a finished child is not reopened when time runs back.
void Sequence::updateAtTime(double time, bool atEnd) {
    const size_t n = actions_.size();
    while (target_ && current_ < n) {
        FiniteTimeAction* child = actions_[current_];
        const double start = starts_[current_];
        const double d = double(child->getDuration());
        if (d > 0) {
            // A child is complete once its end is crossed; the last one with a duration
            // only at the very end (so that an eased overshoot past 1 still reaches it).
            const bool tail = current_ >= lastTimed_;
            // With the same two children an eased time of 3.3 is past the duration of 3, so the
            // tail child is not crossed and gets (3.3 - 1) / 2 = 1.15. Once atEnd is set it gets
            // exactly 1.
            const bool crossed = atEnd || (time >= start + d - kTimeEpsilon && !(tail && time > double(duration_)));
            if (!crossed) {
                // A child that starts later than 0 keeps its last state while time is before its
                // start. One that starts at 0 goes on and receives negative progress.
                if (time < start && start > 0) return;  // (eased time going back)
                if (!currentStarted_) {
                    currentStarted_ = true;
                    child->startWithTarget(target_);
                    if (!target_) return;
                }
                child->update(float((time - start) / d));
                return;
            }
        } else if (!atEnd && start > 0 && time < start - kTimeEpsilon) {
            // An instant waits for its moment; one at the very start fires at once, even
            // while an eased time winds up below 0. It only ever gets update(1).
            return;
        }
        // Reached with the child not yet started when it is an instant or when one long frame
        // jumps over its whole span. It still gets the full start, update(1), stop order.
        if (!currentStarted_) {
            currentStarted_ = true;
            child->startWithTarget(target_);
            if (!target_) return;
        }
        child->update(1.0f);
        if (!target_) return;  // the sequence was stopped by the child (a callback)
        child->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        // max and not a sum, as all children share the same start: durations 1 and 2 give a
        // duration of 2.
        longest = std::max(longest, a->getDuration());
    }
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(longest);
    return finish(s);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : actions_) {
        FiniteTimeAction* c = a->clone();
        if (!c) return nullptr;
        copies.push_back(c);
    }
    Spawn* s = create(copies);
    s->setTag(tag_);
    return s;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clearing the flags lets the same spawn run again, for instance as the inner action of a
    // Repeat.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        if (!target_) return;
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    if (target_) {
        for (size_t i = 0; i < actions_.size(); ++i) {
            // Finished children were already stopped in updateAtTime, so they are passed over
            // here.
            if (!finished_[i]) actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    elapsed_ += double(std::max(0.0f, dt));
    updateAtTime(std::min(elapsed_, double(duration_)), isDone());
}

void Spawn::update(float t) { updateAtTime(double(t) * double(duration_), t == 1.0f); }

void Spawn::updateAtTime(double time, bool atEnd) {
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* child = actions_[i];
        const double d = double(child->getDuration());
        if (d > 0) {
            // Several children can tie for longest, and all of them take the overshoot. With
            // durations 1 and 2, time 2.2 completes the first at 1 and gives the second 2.2 / 2 =
            // 1.1.
            const bool longest = child->getDuration() >= duration_;
            const bool crossed = atEnd || (time >= d - kTimeEpsilon && !(longest && time > double(duration_)));
            if (!crossed) {
                child->update(float(time / d));
                continue;
            }
        }
        // An instant's moment is the start: it fires on the first update, once, even
        // while an eased time winds up below 0.
        finished_[i] = true;
        // finished_ is set before this call, so if the child stops the spawn from inside it,
        // stop() does not stop that child as well.
        child->update(1.0f);
        if (!target_) return;
        child->stop();
    }
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->inner_ = action;
    action->retain();
    r->times_ = times;
    // Multiplied in double before narrowing: 0.5 s repeated 3 times lasts 1.5 s.
    r->initWithDuration(float(double(action->getDuration()) * times));
    return finish(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = inner_->clone();
    if (!c) return nullptr;
    Repeat* r = create(c, times_);
    r->setTag(tag_);
    return r;
}

// The pass count can end the action regardless of the clock; with times_ = 0 it is done before any
// pass begins.
bool Repeat::isDone() const { return passesDone_ >= times_ || ActionInterval::isDone(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    passesDone_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (target_ && innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    elapsed_ += double(std::max(0.0f, dt));
    // Asks the base class on purpose: atEnd must mean that the time is used up, whereas
    // Repeat::isDone() also looks at the pass count.
    updateAtTime(std::min(elapsed_, double(duration_)), ActionInterval::isDone());
}

void Repeat::update(float t) { updateAtTime(double(t) * double(duration_), t == 1.0f); }

void Repeat::updateAtTime(double time, bool atEnd) {
    const double d = double(inner_->getDuration());
    while (target_ && passesDone_ < times_) {
        // Derived from the pass number instead of a running sum, so the rhythm does not drift over
        // many passes.
        const double start = d * passesDone_;
        const bool crossed = atEnd || time >= start + d - kTimeEpsilon;
        if (!innerStarted_) {
            innerStarted_ = true;
            inner_->startWithTarget(target_);
            if (!target_) return;
        }
        // An inner action of duration 0 in a Repeat of duration 0 is crossed at once, so it does
        // not reach the division by d, and all its passes run in one call.
        if (!crossed) {
            inner_->update(float((time - start) / d));
            return;
        }
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        ++passesDone_;
        innerStarted_ = false;
    }
}

// ---------------------------------------------------------------- RepeatForever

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
    // inner_ is stopped while target_ is still set; the base call then clears it, so a second
    // stop() leaves inner_ alone.
    if (target_) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // Carry the time past the end of a pass into the next pass (several passes in one
    // long frame when the inner action is short).
    for (int guard = 0; target_ && inner_->isDone() && guard < 10000; ++guard) {
        // Read before the restart, because it belongs to the pass that has just ended. A 0.5 s
        // action stepped by 1.2 s leaves 0.7, then 0.2, which goes into the third pass. The guard
        // limits one call to 10000 restarts.
        double overflow = inner_->getOverflow();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0) break;  // an empty pass: one per frame
        inner_->step(float(overflow));
    }
}

}  // namespace engine
