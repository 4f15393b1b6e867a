#pragma once
// Delivers touches and keys to listeners. The Director owns one.
//
// The front end injects touches (design units, y up) and keys at any time; they are
// queued together and delivered at the start of the next Director::mainLoop, in order.
// A key goes to the key listeners in the order below until one takes it; a key nobody
// takes goes to the Director's KeyFocus (buttons in reading order, Back).
//
// Order of the listeners asked on touch-down: fixed-priority listeners with a negative
// priority (lowest first), then scene-graph listeners, the node drawn in front first,
// then fixed-priority listeners with a positive priority. Scene-graph listeners are
// skipped when their node is not in the running scene, or it or an ancestor is invisible.
// Disabled listeners are skipped. While the dispatcher is disabled (during a scene
// cross-fade) touches are dropped.
#include <deque>
#include <map>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Key.h"
#include "engine/Touch.h"
#include "engine/ValueTypes.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority != 0: negative before the scene graph, positive after it.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    // The node's listeners (and, when recursive, those of its descendants).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }
    bool hasListenersFor(const Node* node) const;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Front end: queue one key press (delivered at the start of the next frame).
    void injectKey(Key key);
    // Front end: queue one touch event (delivered at the start of the next frame).
    void injectTouch(TouchPhase phase, int id, const Vec2& designPoint);
    void dispatchTouchBegan(int id, const Vec2& p) { injectTouch(TouchPhase::Began, id, p); }
    void dispatchTouchMoved(int id, const Vec2& p) { injectTouch(TouchPhase::Moved, id, p); }
    void dispatchTouchEnded(int id, const Vec2& p) { injectTouch(TouchPhase::Ended, id, p); }
    void dispatchTouchCancelled(int id, const Vec2& p) { injectTouch(TouchPhase::Cancelled, id, p); }
    size_t getQueuedTouchCount() const { return queue_.size(); }
    void clearQueuedTouches() { queue_.clear(); }

    // Delivers the queued touches and keys now (the Director calls this first in every
    // frame).
    void dispatchQueuedTouches();
    // Delivers one key press at once; whether a listener or the focus took it.
    bool dispatchKeyNow(Key key);
    // Delivers one touch event at once, bypassing the queue.
    void dispatchTouchNow(TouchPhase phase, int id, const Vec2& designPoint);

    // Forgets the touches in progress (cancelling nothing). Used on reset.
    void resetTouches();

private:
    // One input event: a touch, or a key press when isKey.
    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 point;
        bool isKey = false;
        Key key = Key::Confirm;
    };
    struct ActiveTouch {
        Touch* touch = nullptr;
        std::vector<EventListenerTouchOneByOne*> claimers;  // retained
    };
    std::vector<EventListener*> listeners_;  // retained, in order of registration
    std::deque<QueuedTouch> queue_;
    std::map<int, ActiveTouch> active_;
    bool enabled_ = true;
    unsigned long nextSerial_ = 1;

    std::vector<EventListener*> orderedListeners() const;
    void detach(EventListener* listener);
    void endTouch(int id);
};

}  // namespace engine
