#pragma once
// The scene-graph node.
//
// Coordinates: design units, y up. A node's position is the position of its anchor point
// in its parent's space; a child's origin lies at its parent's lower-left content corner.
// Rotation is in degrees, clockwise positive on screen. Children are kept sorted by
// (local z-order, order of arrival) and drawn in that order, negative z behind the parent.
// Opacity and colour do not cascade to children by default: each node has its own
// (setCascadeOpacityEnabled / setCascadeColorEnabled turn it on for one parent; menu items
// do it for their images).
//
// Life cycle: a node is "running" while it is part of the running scene. Actions and
// timers of a node that is not running are paused; they start when it enters.
// onEnter / onExit are called recursively when the node joins / leaves a running tree,
// onEnterTransitionDidFinish when the scene's entering transition has finished (at once
// when there is none). cleanup() stops actions and timers recursively; removing a child
// with cleanup (the default) calls it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/AffineTransform.h"
#include "engine/Ref.h"
#include "engine/platform/Renderer.h"
#include "engine/ValueTypes.h"

namespace engine {

class Action;
class BackLevel;
class Label;
class Menu;
class MenuItem;
class Scene;
class Sprite;
class Touch;

// What a node needs to draw itself (engine use).
struct RenderContext {
    Renderer* renderer = nullptr;
    float alpha = 1.0f;  // multiplies every opacity (cross-fades)
};

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    ~Node() override;

    // Called by create(); subclasses extend it (call the base first). False = failure.
    virtual bool init();

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene at the root of this node's tree, or nullptr.
    Scene* getScene() const;

    // Removing releases the child; with cleanup its actions and timers are stopped too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();  // with cleanup
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();  // with cleanup
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Moves a child to a new z-order (it becomes the last of that z-order).
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children again by (z-order, order of arrival) (after setOrderOfArrival).
    void sortAllChildren();

    // ---- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void getPosition(float* x, float* y) const { *x = position_.x; *y = position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Anchor in content fractions: (0, 0) lower-left, (1, 1) upper-right.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set (scenes, layers, menus) the position is the lower-left content corner;
    // scale and rotation still turn about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const;

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // getScale() is the x scale (equal to y for uniform scaling).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // The content rectangle (0, 0, width, height) mapped into the parent's space,
    // axis-aligned.
    Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // World = the scene's space = touch locations (design units, y up).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- appearance
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // A focus scope (a message box, an overlay): while it is shown, keys move the focus
    // among its buttons only (KeyFocus.h).
    void setKeyFocusScope(bool scope) { keyFocusScope_ = scope; }
    bool isKeyFocusScope() const { return keyFocusScope_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    // What is drawn: own value, times the parent's displayed value where that parent
    // cascades (off by default).
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- identity and order
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Position among siblings of the same z-order (engine use).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }
    void setOrderOfArrival(uint64_t order) { orderOfArrival_ = order; }

    // ---- actions (through the Director's ActionManager)
    // Starts the action on this node and returns it (nullptr for a null action).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (through the Director's Scheduler; see Scheduler for the timing rules)
    void schedule(std::function<void(float)> callback, const std::string& key);  // every frame
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Pauses / resumes this node's actions and timers (not its children's).
    void pause();
    void resume();

    // ---- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers, recursively.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing (engine use)
    // Visits the subtree in drawing order; parentToWorld is the parent's world transform.
    virtual void visit(RenderContext& context, const AffineTransform& parentToWorld);
    // Emits this node's own quads (nothing for a plain node).
    virtual void draw(RenderContext& context, const AffineTransform& nodeToWorld);

    // ---- user data
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // ---- what a node is: this node as one of the engine's kinds, or nullptr. Code that
    // holds a plain Node asks these; the browser build has no run-time type information.
    virtual Scene* asScene() { return nullptr; }
    virtual Menu* asMenu() { return nullptr; }
    virtual MenuItem* asMenuItem() { return nullptr; }
    virtual Label* asLabel() { return nullptr; }
    virtual Sprite* asSprite() { return nullptr; }
    virtual BackLevel* asBackLevel() { return nullptr; }
    const Scene* asScene() const { return const_cast<Node*>(this)->asScene(); }
    const Menu* asMenu() const { return const_cast<Node*>(this)->asMenu(); }
    const MenuItem* asMenuItem() const { return const_cast<Node*>(this)->asMenuItem(); }
    const Label* asLabel() const { return const_cast<Node*>(this)->asLabel(); }
    const Sprite* asSprite() const { return const_cast<Node*>(this)->asSprite(); }

protected:
    Node();
    void setParent(Node* parent) { parent_ = parent; }
    // Marks a child as tinted by its parent (menu items' images).
    void setInheritsParentTint(Node* child, bool inherits) { child->inheritsParentTint_ = inherits; }
    bool transitionFinished_ = false;

    Vec2 position_;
    Vec2 anchor_;
    mutable Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool keyFocusScope_ = false;
    bool ignoreAnchor_ = false;
    uint8_t opacity_ = 255;
    Color3B color_;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    static uint64_t nextOrderOfArrival();

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int localZ_ = 0;
    uint64_t orderOfArrival_ = 0;
    std::string name_;
    int tag_ = INVALID_TAG;
    bool running_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool inheritsParentTint_ = false;
    bool updateScheduled_ = false;
    void* userData_ = nullptr;
};

}  // namespace engine
