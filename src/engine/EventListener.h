#pragma once
// Listeners registered with the EventDispatcher.
#include <functional>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class EventListenerKey;
class EventListenerTouchOneByOne;
class Node;

class EventListener : public Ref {
public:
    // This listener as one of the two kinds, or nullptr.
    virtual EventListenerTouchOneByOne* asTouchOneByOne() { return nullptr; }
    virtual EventListenerKey* asKey() { return nullptr; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the scene graph gives the priority (null for fixed priority).
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    // True while registered with a dispatcher.
    bool isRegistered() const { return registered_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long serial_ = 0;
};

// Touches one at a time. onTouchBegan returns whether the listener claims the touch; the
// claimer alone then gets that touch's moved, ended and cancelled calls. A swallowing
// listener that claims a touch stops the search: listeners behind it never see it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne* asTouchOneByOne() override { return this; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

protected:
    EventListenerTouchOneByOne() = default;

private:
    bool swallow_ = false;
};

// Key presses. onKeyPressed returns whether it took the key: the first listener that takes
// it ends the search (listeners are asked in the touch order, the front-most node first).
// A key nobody takes moves the focus between buttons (KeyFocus.h).
class EventListenerKey : public EventListener {
public:
    static EventListenerKey* create();
    EventListenerKey* asKey() override { return this; }

    std::function<bool(Key, Event*)> onKeyPressed;

protected:
    EventListenerKey() = default;
};

}  // namespace engine
