/*
 * Forms the tree that Label, Layer-based menus and other drawables build on: a parent owns its
 * children through RefPtr, and each child points back with a plain pointer. The inline setters for
 * look and geometry compare the new value with the stored one, ask for a redraw only when it
 * differs, and mark the cached transform stale if geometry is involved. Drawing goes down the tree
 * through visit(), which takes the parent's transform, opacity and colour, while draw() takes the
 * values a node paints itself with. Convenience overloads forward to a virtual or more general
 * form, so a subclass can hook in at one place.
 */
#pragma once
// The scene-graph node: tags, names, z-order, transform, colour and opacity,
// lifecycle hooks, actions and timers.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// Used here only through pointers, references and RefPtr parameters, so forward declarations are
// enough and their headers stay out of this one.
class Action;
class Renderer;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    // Overriding one overload hides the others of that name in the subclass; Menu overrides this
    // form and brings the rest back with a using-declaration.
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Casts the one child the untyped lookup returns, so null means either that there is no such
    // child or that it is of another type.
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    // A snapshot of the children in drawing order (z-order, ties by arrival). Walking it
    // is safe while call-backs add, remove or reorder children; they show in the next one.
    std::vector<RefPtr<Node>> getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // Borrowed pointer: hold a RefPtr if the parent must outlive the current call.
    Node* getParent() const { return _parent; }

    // Asks for cleanup, which stops the actions and timers of the subtree; the call below lets the
    // caller decline it. If the parent held the last reference, the node may be destroyed here, so
    // keep a RefPtr to go on using it.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getLocalZOrder() const { return _localZOrder; }
    void setLocalZOrder(int z);

    // ---- transform ----
    virtual void setPosition(const Vec2& p);
    // Forwards to the virtual overload, so an override such as MotionStreak's, which records path
    // points, sees this call too.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Keeps the other coordinate and goes through the virtual setter. Changing x and then y is
    // therefore two moves, and an override sees the position in between.
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // The anchor is a fraction of the content size: anchor (0.5, 0.5) on a 200 x 100 node gives
    // (100, 50).
    Vec2 getAnchorPointInPoints() const { return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height}; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    // Goes through both axis setters, so a subclass that overrides setScaleX or setScaleY is still
    // called.
    virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    // Reports the x scale alone: after setScale(2, 3) it returns 2.
    float getScale() const { return _scaleX; }
    // The comparison must come before the assignment, or no change would ever be noticed. The
    // transform is marked stale even for an equal value, which costs at most a needless rebuild.
    virtual void setScaleX(float s) { if (s != _scaleX) noteVisualChange(); _scaleX = s; _transformDirty = true; }
    virtual void setScaleY(float s) { if (s != _scaleY) noteVisualChange(); _scaleY = s; _transformDirty = true; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees) { if (degrees != _rotation) noteVisualChange(); _rotation = degrees; _transformDirty = true; }
    float getRotation() const { return _rotation; }
    virtual void setVisible(bool v) { if (v != _visible) noteVisualChange(); _visible = v; }
    bool isVisible() const { return _visible; }
    // Layers position their bottom-left corner, whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { if (ignore != _ignoreAnchor) noteVisualChange(); _ignoreAnchor = ignore; _transformDirty = true; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchor; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    // Composed and inverted anew on each call; to convert many points, keep the result and apply
    // it to each.
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }
    Vec2 convertToNodeSpace(const Vec2& p) const { return getWorldToNodeTransform().apply(p); }
    // Here p is measured from the anchor point: on a 200 x 100 node anchored at its centre, (0, 0)
    // becomes (100, 50) before the conversion.
    Vec2 convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
    // The anchor offset is in node space, so it is subtracted after the conversion, mirroring the
    // method above.
    Vec2 convertToNodeSpaceAR(const Vec2& p) const { return convertToNodeSpace(p) - getAnchorPointInPoints(); }
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // ---- colour and opacity ----
    virtual void setColor(const Color3B& c) { if (!(c == _color)) noteVisualChange(); _color = c; }
    const Color3B& getColor() const { return _color; }
    // Opacity and colour leave the transform flag alone, since neither enters the matrix.
    virtual void setOpacity(uint8_t o) { if (o != _opacity) noteVisualChange(); _opacity = o; }
    uint8_t getOpacity() const { return _opacity; }
    // Opacity and colour as drawn: multiplied by the ancestors that cascade.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { if (on != _cascadeOpacity) noteVisualChange(); _cascadeOpacity = on; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool on) { if (on != _cascadeColor) noteVisualChange(); _cascadeColor = on; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // ---- actions ----
    Action* runAction(const RefPtr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers (keyed; rescheduling a live key updates it) ----
    using TimerCallback = std::function<void(float)>;
    static constexpr unsigned int kRepeatForever = 0xfffffffe;
    // Interval and delay are 0 here, and the key comes last in each overload: schedule(cb, 0.5f,
    // "tick") becomes interval 0.5, repeat kRepeatForever, delay 0.
    void schedule(TimerCallback cb, const std::string& key) { schedule(std::move(cb), 0, kRepeatForever, 0, key); }
    void schedule(TimerCallback cb, float interval, const std::string& key) { schedule(std::move(cb), interval, kRepeatForever, 0, key); }
    void schedule(TimerCallback cb, float interval, unsigned int repeat, float delay, const std::string& key);
    // The wait is passed as delay, not interval, and the repeat count is 0.
    void scheduleOnce(TimerCallback cb, float delay, const std::string& key) { schedule(std::move(cb), 0, 0, delay, key); }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame while the node is on the stage.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    // Overriding this is not enough: scheduleUpdate() must also be called for it to run each
    // frame.
    virtual void update(float dt) {}

    // ---- drawing ----
    // Asks for a redraw when this node is on the stage: subclasses call it whenever
    // something they draw changes.
    void noteVisualChange() const;
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor);
    // Empty by default, so a plain node paints nothing itself and can serve as a group.
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {}

    // Class name as shown in tree dumps.
    virtual const char* getDescription() const { return "Node"; }

    // Stored as a bare pointer and never freed here; the caller keeps the data alive for as long
    // as it may be read.
    void setUserData(void* d) { _userData = d; }
    void* getUserData() const { return _userData; }
    void setUserObject(RefPtr<Ref> o) { _userObject = std::move(o); }
    Ref* getUserObject() const { return _userObject.get(); }

protected:
    // For drawing code that shows a node for one visit: no redraw is asked for.
    static void setVisibleWhileDrawing(Node* node, bool visible) { node->_visible = visible; }
    void insertChild(Node* child, int z);
    void placeChild(RefPtr<Node> child);
    void detachChild(Node* child, bool cleanup);

    std::vector<RefPtr<Node>> _children;  // always in drawing order
    // Not counted: the parent already holds its children by RefPtr, and a counted pointer back
    // would form a cycle that frees neither.
    Node* _parent = nullptr;
    int _tag = -1;
    std::string _name;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1, _rotation = 0;
    bool _visible = true;
    bool _ignoreAnchor = false;
    // Mutable so that const getters can refresh the cache, and true at first because nothing is
    // computed yet. Code that writes the geometry fields directly must set it as well.
    mutable bool _transformDirty = true;
    mutable AffineTransform _transform;

    Color3B _color;
    uint8_t _opacity = 255;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    bool _running = false;
    void* _userData = nullptr;
    // Counted, unlike _userData: the object lives at least as long as the node holds it.
    RefPtr<Ref> _userObject;
};

}  // namespace engine
