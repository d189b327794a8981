#pragma once
// The scene-graph node: a transform (position, anchor point, content size, scale, rotation), a
// colour and opacity that children may inherit, visibility, draw order (local z-order among
// siblings, stable by insertion; global z-order across the whole frame), tag and name, and its
// own actions, scheduled callbacks and event listeners.
//
// Ownership: a parent retains its children; removing a child releases it. Nodes are made with
// create(), which returns an autoreleased node (see Ref.h): add it to a parent or retain it before
// the frame ends. Removing a node with cleanup (the default) stops its actions and schedules and
// those of its subtree; a node that leaves the running scene stops receiving events and frame
// callbacks until it enters again.
//
// Coordinates: design points, y up. Rotation is in degrees, positive clockwise. The anchor point
// is a fraction of the content size; it is the pivot of scale and rotation and, unless the node
// ignores it for its position (Scene, Layer and Menu do), the point that sits at the position.
//
// Changing the graph while it is being walked is safe: frame callbacks, actions and event handlers
// run over snapshots that keep their nodes alive, so a handler may remove its own node, its
// parent, or replace the running scene.
//
// Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    /// Tag of a node or action that has none.
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();

    // --- Tree -----------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    /// Removes and releases the child; with cleanup its actions and schedules stop too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    /// Children in insertion order (not draw order); copy it before changing the tree in a loop.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// Sets the child's local z-order (same as child->setLocalZOrder).
    void reorderChild(Node* child, int localZOrder);
    /// The children in draw order.
    const std::vector<Node*>& getSortedChildren();

    // --- Transform ------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    /// The x scale; meaningful as "the" scale when both axes agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Maps the node's own points into its parent's.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Relative to the anchor point rather than the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    /// The content rectangle transformed into the parent's space (axis-aligned box).
    Rect getBoundingBox() const;
    /// The same in world (design screen) space.
    Rect getWorldBoundingBox() const;

    // --- Look -----------------------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    /// Visible together with every ancestor.
    bool isShown() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    /// Opacity as drawn: multiplied by the parents' while they cascade.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    /// Whether this node's opacity multiplies into its children's (default on); colour always does.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    /// Nodes with a higher global z-order are drawn after (above) every node with a lower one;
    /// within the same global z-order the tree order holds. Default 0.
    virtual void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- Lifecycle ------------------------------------------------------------------------------
    /// Called when the node becomes part of the running scene (after its parent).
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    /// Called when the node leaves the running scene.
    virtual void onExit();
    /// Stops actions and schedules of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- Frame callbacks and actions --------------------------------------------------------
    /// Calls update(dt) every frame while the node runs and is not paused.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    /// Calls fn(dt) every `interval` seconds (0: every frame) under `key`, replacing an earlier
    /// callback with the same key.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);

    /// Starts the action on this node and returns it. Actions of a node outside the running
    /// scene wait until it enters.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    /// Freezes the node's actions and frame callbacks and mutes its event listeners (not its
    /// children's) until resume().
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }
    /// Running and not paused: its actions, callbacks and listeners are live.
    bool isActive() const { return running_ && !paused_; }

    EventDispatcher* getEventDispatcher() const;

    // --- Drawing --------------------------------------------------------------------------------
    /// Draws the subtree: children with negative local z, the node itself, the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    /// Draws the node alone with its world transform and displayed colour / opacity.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                      const Color3B& color);

    /// A node that clips its children (a scroll view) returns its clipping rectangle in world
    /// space; touches outside it do not reach the listeners of its descendants.
    virtual bool getChildClipRect(Rect& worldRect) const {
        (void)worldRect;
        return false;
    }

    /// Text shown by the node (labels), for the scene dump.
    virtual std::string getDescriptionText() const { return {}; }

protected:
    Node();
    ~Node() override;

    Size contentSize_;
    bool transformDirty_ = true;

private:
    /// Sorts the children into draw order (local z, then insertion); done lazily before drawing.
    void sortAllChildren();
    Vec2 getAnchorPointInPoints() const;
    AffineTransform getWorldToNodeTransform() const;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable AffineTransform toParent_;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;

    int localZ_ = 0;
    float globalZ_ = 0;
    uint64_t orderOfArrival_ = 0;

    int tag_ = INVALID_TAG;
    std::string name_;

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> sorted_;
    bool sortDirty_ = false;

    bool running_ = false;
    bool paused_ = false;
};

}  // namespace engine
