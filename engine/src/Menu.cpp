/*
 * Provides clickable items and the menu layer that turns touches into clicks on them. The menu
 * follows one touch at a time: the start picks an item, moves shift the highlight, and the end
 * activates whatever item is then highlighted. _tracking and _selectedItem hold that state between
 * the touch handlers and are cleared when the touch ends, is cancelled or the menu leaves the
 * scene. Items swap their pictures as their selected and enabled states change, and run a
 * call-back when activated.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine {

namespace {
constexpr int kNormalTag = 0x3f01, kSelectedTag = 0x3f02, kDisabledTag = 0x3f03;
}

// ---- MenuItem ----

RefPtr<MenuItem> MenuItem::create(Callback cb) {
    auto m = makeRef<MenuItem>();
    m->init();
    m->_callback = std::move(cb);
    return m;
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The call-back may drop the last other reference to this item, so one is held until it
    // returns.
    RefPtr<MenuItem> keep(this);
    Callback cb = _callback;  // the call-back may replace itself
    cb(this);
}

// Testing in the item's own space lets a rotated or scaled item be hit by its real shape, using a
// plain box that starts at 0, 0.
bool MenuItem::containsWorldPoint(const Vec2& world) const {
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

// ---- MenuItemSprite ----

RefPtr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto m = makeRef<MenuItemSprite>();
    m->initWithNormalSprite(normal, selected, disabled, std::move(cb));
    return m;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback cb) {
    MenuItem::init();
    _callback = std::move(cb);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image, int tag) {
    if (slot.get() == image) return;
    if (slot) removeChild(slot.get(), true);
    // The slot takes its reference before the image leaves its old parent below; otherwise that
    // parent could have held the last one and the image would be destroyed.
    slot = image;
    if (image) {
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        image->setAnchorPoint({0, 0});
        addChild(image, 0, tag);
    }
    updateImagesVisibility();
}

// The normal image alone sets the item's size, and with it the area that reacts to touches.
// Passing null keeps the previous size.
void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image, kNormalTag);
    if (_normal) setContentSize(_normal->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image, kSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabled, image, kDisabledTag); }

// Shows one picture at a time. A disabled item without a disabled picture falls through to the
// other two, and a selected item without a selected picture keeps showing the normal one.
void MenuItemSprite::updateImagesVisibility() {
    if (!_enabled && _disabled) {
        if (_normal) _normal->setVisible(false);
        if (_selectedImage) _selectedImage->setVisible(false);
        _disabled->setVisible(true);
        return;
    }
    bool showSelected = _selected && _selectedImage;
    if (_normal) _normal->setVisible(!showSelected);
    if (_selectedImage) _selectedImage->setVisible(showSelected);
    if (_disabled) _disabled->setVisible(false);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility() reads the state it changes; the
    // same order holds in unselected() and setEnabled().
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImagesVisibility();
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile, Callback cb) {
    auto m = makeRef<MenuItemImage>();
    RefPtr<Sprite> n = Sprite::create(normalFile);
    RefPtr<Sprite> s = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    m->initWithNormalSprite(n.get(), s.get(), nullptr, std::move(cb));
    return m;
}

// ---- Menu ----

RefPtr<Menu> Menu::create() { return createWithArray({}); }

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    auto m = makeRef<Menu>();
    m->initWithArray(items);
    return m;
}

bool Menu::initWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    Layer::init();
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    Size s = Director::getInstance()->getWinSize();
    // Puts the menu's origin at the centre of the window, which is the point the align methods
    // spread the items around.
    setPosition(s.width / 2, s.height / 2);
    // Later items get a higher z and so lie on top; null entries are skipped without using up a
    // number.
    int z = 0;
    for (auto& item : items)
        if (item) addChild(item.get(), z++, item->getTag());
    _listener = EventListenerTouchOneByOne::create();
    // A touch that onTouchBegan() accepts is kept from listeners further down, so nodes behind the
    // menu do not react to it.
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

// Other nodes are ignored silently, and so is null, since dynamic_cast of null yields null. The
// rest of the class can therefore count on its children being items.
void Menu::addChild(Node* child, int z, int tag) {
    // Only menu items belong in a menu.
    if (!dynamic_cast<MenuItem*>(child)) return;
    Layer::addChild(child, z, tag);
}

// Walks the children from the back, so where items overlap the one drawn last gets the touch.
// Hidden and disabled items let it through to those beneath.
MenuItem* Menu::getItemForTouch(Touch* touch) const {
    const Vec2 p = touch->getLocation();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked, so it cannot disturb the highlight.
    if (_tracking || !_visible || !_enabled) return false;
    // isVisible() tells about one node only, so a menu under a hidden parent has to be found by
    // walking up.
    for (Node* c = _parent; c; c = c->getParent())
        if (!c->isVisible()) return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem) return false;
    _tracking = true;
    _selectedItem->selected();
    return true;
}

// The highlight follows the finger: press A, slide off and nothing is selected, slide onto B and B
// is, so release activates B. Tracking goes on while no item is under the finger.
void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_tracking) return;
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem.get()) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!_tracking) return;
    RefPtr<Menu> keep(this);  // the call-back often removes the menu's own overlay
    // All touch state is cleared before activate(), so a call-back that removes this menu or leads
    // to a new touch finds none in progress. The local item keeps the node alive meanwhile.
    _tracking = false;
    RefPtr<MenuItem> item = std::move(_selectedItem);
    _selectedItem.reset();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!_tracking) return;
    RefPtr<Menu> keep(this);
    _tracking = false;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem.reset();
}

// A menu can leave the scene in the middle of a touch. If _tracking stayed set, onTouchBegan()
// would refuse new touches once the menu was shown again.
void Menu::onExit() {
    if (_tracking) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem.reset();
        _tracking = false;
    }
    Layer::onExit();
}

// Starting at -padding cancels the one gap too many that the loop adds. Two items 40 high with
// padding 10 give 90, so y starts at 45 and the centres land at 25 and -25. This presumes centred
// anchors, as MenuItem::init() sets them; hidden items take up room too.
void Menu::alignItemsVertically(float padding) {
    float height = -padding;
    for (auto& c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (auto& c : getChildren()) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

// The same scheme from left to right: widths 60 and 100 with padding 20 give 180, so x starts at
// -90 and the centres land at -60 and 40.
void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (auto& c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (auto& c : getChildren()) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
