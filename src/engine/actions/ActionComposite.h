#pragma once
// Actions that run other actions: one after another (Sequence), together (Spawn), a number
// of times (Repeat) or for ever (RepeatForever). They carry the timing rules:
//  - Sequence gives each child its exact share of time; when a child ends inside a frame
//    the next begins in the same frame with the time left over, and an instant child
//    fires in the frame in which its moment is crossed. Under an easing that leaves 0..1
//    (back easing) an instant still fires once: the first child with a duration takes
//    the wind-up below 0, the last one the overshoot past 1, and the instants after it
//    fire at the very end.
//  - Spawn lasts as long as its longest child.
//  - Repeat and RepeatForever carry the time left over at the end of one pass into the
//    next, so a repeated action keeps its rhythm whatever the frame rate.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"

namespace engine {

// Helper for the variadic create functions: accepts pointers of any action type and
// nullptr (ignored, as a list terminator).
namespace detail {
template <typename T>
inline void collectActions(std::vector<T*>&) {}
template <typename T, typename First, typename... Rest>
inline void collectActions(std::vector<T*>& out, First first, Rest... rest) {
    if constexpr (!std::is_same_v<First, std::nullptr_t>) {
        if (first) out.push_back(first);
    }
    collectActions<T>(out, rest...);
}
}  // namespace detail

// Runs its children one after another.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // Sequence::create(a, b, c) or with a trailing nullptr; null arguments are skipped.
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest) {
        std::vector<FiniteTimeAction*> v;
        detail::collectActions<FiniteTimeAction>(v, first, rest...);
        return create(v);
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    ~Sequence() override;
    size_t getActionCount() const { return actions_.size(); }

protected:
    Sequence() = default;
    void updateAtTime(double time, bool atEnd);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;  // start time of each child
    size_t current_ = 0;          // first child not yet finished
    bool currentStarted_ = false;
    size_t lastTimed_ = 0;        // the last child with a duration: it takes an overshoot
};

// Runs its children at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions... rest) {
        std::vector<FiniteTimeAction*> v;
        detail::collectActions<FiniteTimeAction>(v, first, rest...);
        return create(v);
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    ~Spawn() override;

protected:
    Spawn() = default;
    void updateAtTime(double time, bool atEnd);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Repeats an action `times` times (carrying over time like RepeatForever).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    ~Repeat() override;

protected:
    Repeat() = default;
    void updateAtTime(double time, bool atEnd);
    FiniteTimeAction* inner_ = nullptr;
    unsigned int times_ = 1;
    unsigned int passesDone_ = 0;
    bool innerStarted_ = false;
};

// Wraps an interval action and repeats it for ever, carrying the time left over at the end
// of one pass into the next pass. Never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }
    ~RepeatForever() override;

protected:
    RepeatForever() = default;
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
