#pragma once
// Keeps the running actions of every node and advances them once per frame.
// Retains each running action and its target. Tolerates any change during update:
// callbacks may run, stop or replace actions, remove nodes or replace the scene.
// Actions added during an update start advancing in the next frame.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (calls startWithTarget). `paused`: the target's actions
    // are paused (a node that is not in a running scene).
    void addAction(Action* action, Node* target, bool paused);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Advances every action of every unpaused target by dt; finished actions are stopped
    // and removed.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;
        bool paused = false;
    };
    std::vector<Element*> elements_;  // in order of first action
    std::unordered_map<const Node*, Element*> index_;
    Element* find(const Node* target) const;
    void eraseElement(Element* element);
    void removeElementIfEmpty(Element* element);
};

}  // namespace engine
