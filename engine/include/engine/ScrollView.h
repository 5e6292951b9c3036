#pragma once
// A vertical window onto a taller container: the container's children show only inside
// the view rectangle (a clip rectangle), a drag moves the container, a released drag
// glides a little and then settles, and a container dragged past either end springs back.
//
// The content offset is the container's position in the view: y = 0 puts the container's
// bottom edge on the view's bottom edge; y = viewHeight - containerHeight puts its top
// edge on the view's top edge. A container shorter than the view keeps its top edge at
// the top.
//
// Touches: a touch that begins inside the view rectangle, while the view and all its
// ancestors are visible and touch is enabled, is claimed and swallowed. A touch that
// moves less than kTapSlop in all is a tap (onTap); otherwise it scrolls.
#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
};

class ScrollView : public Node {
public:
    // Movement, in design units, below which a touch counts as a tap.
    static constexpr float kTapSlop = 12;

    static RefPtr<ScrollView> create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    ~ScrollView() override;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // The container replaces the previous one (a plain node is made when null).
    void setContainer(Node* container);
    Node* getContainer() const { return _container.get(); }
    // Changes the container's content size and keeps the offset in range.
    void setContainerSize(const Size& size);

    // Jumps, or glides over `seconds`, to the offset (kept in range).
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // The offsets that put the container's top or bottom edge at the view's edge.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setBounceable(bool on) { _bounceable = on; }
    bool isBounceable() const { return _bounceable; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDragging() const { return _dragging; }
    // Dragging, gliding, springing back or animating to an offset.
    bool isMoving() const;
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // The view rectangle on the screen.
    Rect getViewRectInWorld() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    const char* getDescription() const override { return "ScrollView"; }

protected:
    // Called after every change of the offset.
    virtual void didScroll();
    // A touch that ended without scrolling, still inside the view.
    virtual void onTap(Touch* touch) {}
    void moveContainerTo(float offsetY);
    float clampOffsetY(float y) const;

    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

    Size _viewSize;
    RefPtr<Node> _container;
    RefPtr<EventListenerTouchOneByOne> _listener;
    ScrollViewDelegate* _delegate = nullptr;
    bool _bounceable = true;
    bool _touchEnabled = true;
    bool _dragging = false;
    bool _touchMovedFar = false;
    float _velocity = 0;         // units per second, while gliding
    float _moveDistance = 0;     // finger travel since the touch began
    float _sinceLastMove = 0;    // seconds since the finger last moved
    float _lastMoveDelta = 0;
    // An animated move to an offset.
    bool _animating = false;
    float _animFrom = 0, _animTo = 0, _animTime = 0, _animDuration = 0;
};

}  // namespace engine
