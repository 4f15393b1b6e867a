#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/actions/Action.h"
#include "engine/platform/Platform.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::eraseElement(Element* element) {
    auto it = std::find(elements_.begin(), elements_.end(), element);
    if (it != elements_.end()) elements_.erase(it);
    index_.erase(element->target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    if (action->inManager_) {
        log("engine: an action cannot run twice at the same time; ignored");
        return;
    }
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        element->paused = paused;
        target->retain();
        elements_.push_back(element);
        index_[target] = element;
    }
    action->retain();
    action->inManager_ = true;
    element->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeElementIfEmpty(Element* element) {
    if (!element->actions.empty()) return;
    eraseElement(element);
    Node* target = element->target;
    delete element;
    target->release();  // may delete the target, which calls back into this manager
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->inManager_) return;
    for (Element* e : elements_) {
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it == e->actions.end()) continue;
        e->actions.erase(it);
        action->inManager_ = false;
        if (action->getTarget()) action->stop();  // composites stop their running children
        action->release();
        removeElementIfEmpty(e);
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) {
            removeAction(a);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    std::vector<Action*> matching;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) matching.push_back(a);
    }
    target->retain();
    for (Action* a : matching) removeAction(a);
    target->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    eraseElement(e);
    std::vector<Action*> actions;
    actions.swap(e->actions);
    delete e;
    for (Action* a : actions) {
        a->inManager_ = false;
        if (a->getTarget()) a->stop();
        a->release();
    }
    target->release();
}

void ActionManager::removeAllActions() {
    while (!elements_.empty()) removeAllActionsFromTarget(elements_.front()->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->actions.size() : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (Element* e : elements_) n += e->actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // Snapshot: actions added while updating start in the next frame; everything we touch
    // is retained until the end of the update.
    struct Work {
        Node* target;
        std::vector<Action*> actions;
    };
    std::vector<Work> work;
    work.reserve(elements_.size());
    for (Element* e : elements_) {
        if (e->paused) continue;
        Work w{e->target, e->actions};
        w.target->retain();
        for (Action* a : w.actions) a->retain();
        work.push_back(std::move(w));
    }
    for (Work& w : work) {
        for (Action* a : w.actions) {
            if (!a->inManager_) continue;  // stopped by an earlier callback
            Element* e = find(w.target);
            if (!e || e->paused) break;    // the target was cleaned up or paused meanwhile
            a->step(dt);
            if (a->inManager_ && a->isDone()) {
                a->stop();
                removeAction(a);
            }
        }
    }
    for (Work& w : work) {
        for (Action* a : w.actions) a->release();
        w.target->release();
    }
}

}  // namespace engine
