#include "ui/TouchScaleMenu.h"

#include "engine/ActionInterval.h"

using namespace engine;

RefPtr<TouchScaleMenu> TouchScaleMenu::create(MenuTouchScaleDelegate* delegate, bool touchScale) {
    auto m = makeRef<TouchScaleMenu>();
    m->initWithArray({});
    m->_delegate = delegate;
    if (auto* counted = dynamic_cast<Ref*>(delegate)) {
        m->_delegateRef = counted;
        m->_delegateCounted = true;
    }
    m->_touchScale = touchScale;
    return m;
}

bool TouchScaleMenu::onTouchBegan(Touch* touch, Event* event) {
    if (!Menu::onTouchBegan(touch, event)) return false;
    RefPtr<TouchScaleMenu> keep(this);  // the delegate may close the screen holding the menu
    if (_touchScale) pressItem(getSelectedItem());
    if (_delegate && (!_delegateCounted || _delegateRef)) _delegate->menuTouchBeginHandle(getTag());
    return true;
}

void TouchScaleMenu::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<TouchScaleMenu> keep(this);
    releaseItem();
    Menu::onTouchEnded(touch, event);
}

void TouchScaleMenu::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<TouchScaleMenu> keep(this);
    releaseItem();
    Menu::onTouchCancelled(touch, event);
}

void TouchScaleMenu::onExit() {
    // Leaving the stage mid-press: the button keeps its own size for the next time.
    if (_pressed) {
        _pressed->stopActionByTag(kFeedbackActionTag);
        _pressed->setScale(_baseScaleX, _baseScaleY);
        _pressed.reset();
    }
    Menu::onExit();
}

void TouchScaleMenu::pressItem(MenuItem* item) {
    if (!item) return;
    // A press that follows quickly on a release of the same button keeps the size it had
    // before the first press, not the size half way back.
    const bool returning = item == _lastReleased.get() && item->getActionByTag(kFeedbackActionTag);
    if (!returning) {
        _baseScaleX = item->getScaleX();
        _baseScaleY = item->getScaleY();
    }
    item->stopActionByTag(kFeedbackActionTag);
    RefPtr<Action> grow = ScaleTo::create(kPressDuration, _baseScaleX * kPressedScale, _baseScaleY * kPressedScale);
    grow->setTag(kFeedbackActionTag);
    item->runAction(grow);
    _pressed = item;
}

void TouchScaleMenu::releaseItem() {
    if (!_pressed) return;
    _pressed->stopActionByTag(kFeedbackActionTag);
    RefPtr<Action> back = ScaleTo::create(kReleaseDuration, _baseScaleX, _baseScaleY);
    back->setTag(kFeedbackActionTag);
    _pressed->runAction(back);
    _lastReleased = _pressed.get();
    _pressed.reset();
}
