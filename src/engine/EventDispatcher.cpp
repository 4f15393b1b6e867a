#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/Director.h"
#include "engine/KeyFocus.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "engine/platform/Platform.h"

namespace engine {

EventDispatcher::~EventDispatcher() {
    resetTouches();
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        log("engine: an event listener can be registered only once");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->serial_ = nextSerial_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        log("engine: an event listener can be registered only once");
        return;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->serial_ = nextSerial_++;
    listeners_.push_back(listener);
}

void EventDispatcher::detach(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
    // A listener that leaves gets no more calls for the touches it claimed.
    for (auto& [id, active] : active_) {
        auto& c = active.claimers;
        auto it = std::find(c.begin(), c.end(), listener);
        if (it != c.end()) {
            c.erase(it);
            listener->release();
        }
    }
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    detach(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<EventListener*> matching;
    for (EventListener* l : listeners_) {
        if (l->node_ == node) matching.push_back(l);
    }
    for (EventListener* l : matching) removeEventListener(l);
    if (recursive) {
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    all.swap(listeners_);
    for (EventListener* l : all) detach(l);
}

bool EventDispatcher::hasListenersFor(const Node* node) const {
    for (EventListener* l : listeners_) {
        if (l->node_ == node) return true;
    }
    return false;
}

void EventDispatcher::injectTouch(TouchPhase phase, int id, const Vec2& designPoint) {
    queue_.push_back(QueuedTouch{phase, id, designPoint});
}

void EventDispatcher::injectKey(Key key) { queue_.push_back(QueuedTouch{TouchPhase::Began, 0, Vec2(), true, key}); }

void EventDispatcher::dispatchQueuedTouches() {
    size_t n = queue_.size();  // events injected while dispatching wait for the next frame
    for (size_t i = 0; i < n && !queue_.empty(); ++i) {
        QueuedTouch q = queue_.front();
        queue_.pop_front();
        if (q.isKey) {
            dispatchKeyNow(q.key);
        } else {
            dispatchTouchNow(q.phase, q.id, q.point);
        }
    }
}

bool EventDispatcher::dispatchKeyNow(Key key) {
    if (!enabled_) return false;
    Director::getInstance()->getKeyFocus()->keyPressed();
    std::vector<EventListener*> listeners = orderedListeners();
    for (EventListener* l : listeners) l->retain();
    EventKey event(key);
    bool taken = false;
    for (EventListener* l : listeners) {
        if (!l->registered_ || !l->enabled_) continue;
        auto* kl = l->asKey();
        if (!kl || !kl->onKeyPressed) continue;
        if (l->node_ && !l->node_->isRunning()) continue;
        event.setCurrentTarget(l->node_);
        auto pressed = kl->onKeyPressed;  // the handler may replace itself
        taken = pressed(key, &event) || event.isStopped();
        if (taken) break;
    }
    for (EventListener* l : listeners) l->release();
    if (taken) return true;
    return Director::getInstance()->getKeyFocus()->handle(key);
}

namespace {
void collectDrawOrder(const Node* node, const std::unordered_set<const Node*>& wanted,
                      std::unordered_map<const Node*, size_t>& order, size_t& counter) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children[i], wanted, order, counter);
    if (wanted.count(node)) order[node] = counter++;
    for (; i < children.size(); ++i) collectDrawOrder(children[i], wanted, order, counter);
}
}  // namespace

std::vector<EventListener*> EventDispatcher::orderedListeners() const {
    std::vector<EventListener*> before, graph, after;
    std::unordered_set<const Node*> nodes;
    for (EventListener* l : listeners_) {
        if (!l->enabled_) continue;
        if (l->node_) {
            nodes.insert(l->node_);
            graph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            before.push_back(l);
        } else {
            after.push_back(l);
        }
    }
    std::unordered_map<const Node*, size_t> order;
    Scene* scene = Director::getInstance()->getRunningScene();
    size_t counter = 0;
    if (scene && !scene->asTransition() && !nodes.empty())
        collectDrawOrder(scene, nodes, order, counter);
    graph.erase(std::remove_if(graph.begin(), graph.end(),
                               [&](EventListener* l) { return !order.count(l->node_) || !l->node_->isRunning(); }),
                graph.end());
    // Front-most (drawn last) first; several listeners of one node in order of registration.
    std::stable_sort(graph.begin(), graph.end(), [&](EventListener* x, EventListener* y) {
        size_t ox = order[x->node_], oy = order[y->node_];
        if (ox != oy) return ox > oy;
        return x->serial_ < y->serial_;
    });
    auto byPriority = [](EventListener* x, EventListener* y) {
        if (x->fixedPriority_ != y->fixedPriority_) return x->fixedPriority_ < y->fixedPriority_;
        return x->serial_ < y->serial_;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    std::vector<EventListener*> all;
    all.reserve(before.size() + graph.size() + after.size());
    all.insert(all.end(), before.begin(), before.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

void EventDispatcher::endTouch(int id) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    ActiveTouch at = it->second;
    active_.erase(it);
    for (EventListenerTouchOneByOne* l : at.claimers) l->release();
    if (at.touch) at.touch->release();
}

void EventDispatcher::resetTouches() {
    while (!active_.empty()) endTouch(active_.begin()->first);
}

void EventDispatcher::dispatchTouchNow(TouchPhase phase, int id, const Vec2& point) {
    if (phase == TouchPhase::Began) {
        endTouch(id);  // a new touch with the id of an unfinished one replaces it
        Touch* touch = Touch::create(id, point);
        touch->retain();
        active_[id].touch = touch;
        if (!enabled_) return;

        touch->retain();
        std::vector<EventListener*> listeners = orderedListeners();
        for (EventListener* l : listeners) l->retain();
        EventTouch event(TouchPhase::Began);
        for (EventListener* l : listeners) {
            if (!l->registered_ || !l->enabled_) continue;
            auto* tl = l->asTouchOneByOne();
            if (!tl || !tl->onTouchBegan) continue;
            if (l->node_ && !l->node_->isRunning()) continue;
            event.setCurrentTarget(l->node_);
            auto began = tl->onTouchBegan;  // the handler may replace itself
            bool claimed = began(touch, &event);
            if (claimed && tl->registered_) {
                auto it = active_.find(id);
                if (it != active_.end() && it->second.touch == touch) {
                    tl->retain();
                    it->second.claimers.push_back(tl);
                }
            }
            if ((claimed && tl->isSwallowTouches()) || event.isStopped()) break;
        }
        for (EventListener* l : listeners) l->release();
        touch->release();
        return;
    }

    auto it = active_.find(id);
    if (it == active_.end()) return;
    Touch* touch = it->second.touch;
    touch->retain();
    touch->moveTo(point);
    if (enabled_) {
        std::vector<EventListenerTouchOneByOne*> claimers = it->second.claimers;
        for (auto* l : claimers) l->retain();
        EventTouch event(phase);
        for (auto* l : claimers) {
            if (!l->registered_ || !l->enabled_) continue;
            if (l->node_ && !l->node_->isRunning()) continue;
            event.setCurrentTarget(l->node_);
            std::function<void(Touch*, Event*)> handler;
            if (phase == TouchPhase::Moved) handler = l->onTouchMoved;
            if (phase == TouchPhase::Ended) handler = l->onTouchEnded;
            if (phase == TouchPhase::Cancelled) handler = l->onTouchCancelled;
            if (handler) handler(touch, &event);
            if (event.isStopped()) break;
        }
        for (auto* l : claimers) l->release();
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        auto again = active_.find(id);
        if (again != active_.end() && again->second.touch == touch) endTouch(id);
    }
    touch->release();
}

}  // namespace engine
