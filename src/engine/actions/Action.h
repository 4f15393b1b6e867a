#pragma once
// Base classes of the timed actions run by Node::runAction.
//
// Time model: an interval action maps the time elapsed since it started (seconds, kept in
// double precision) to t = elapsed / duration in [0, 1] and calls update(t). An action
// takes part in every action phase of a frame that begins after it was run: an action run
// before the frame or from a touch handler advances by that frame's full dt; an action run
// from inside an action or timer callback starts advancing in the next frame.
#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that has not started (nullptr for actions that cannot be copied).
    virtual Action* clone() const { return nullptr; }

    virtual bool isDone() const;
    // Called when the action starts running on `target`.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // Advances the action by dt seconds (called by the ActionManager once per frame).
    virtual void step(float dt);
    // Applies progress t (0 = start, 1 = end; eased values may lie outside).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // True while the action is registered with the ActionManager (engine use).
    bool isScheduledInManager() const { return inManager_; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    bool inManager_ = false;
};

// An action with a duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override { return nullptr; }

protected:
    float duration_ = 0;
};

}  // namespace engine
