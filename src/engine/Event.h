#pragma once
// An input event handed to listeners.
#include "engine/Key.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Key, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Stops delivery to the remaining listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
    TouchPhase getEventCode() const { return phase_; }
    TouchPhase getPhase() const { return phase_; }

private:
    TouchPhase phase_;
};

class EventKey : public Event {
public:
    explicit EventKey(Key key) : Event(Type::Key), key_(key) {}
    Key getKey() const { return key_; }

private:
    Key key_;
};

}  // namespace engine
