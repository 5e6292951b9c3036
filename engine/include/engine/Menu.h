#pragma once
// Menus of sprite buttons. A menu claims a touch only when it is enabled and visible,
// every ancestor is visible, and an enabled item lies under the finger; the item then
// shows its selected picture, follows the finger, and fires on release.
#include <functional>
#include <vector>

#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static RefPtr<MenuItem> create(Callback cb = nullptr);
    bool init() override;

    void setCallback(Callback cb) { _callback = std::move(cb); }
    const Callback& getCallback() const { return _callback; }
    // Calls the call-back with the item as sender.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // True when the world point lies on the item.
    bool containsWorldPoint(const Vec2& world) const;
    const char* getDescription() const override { return "MenuItem"; }

protected:
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Node* disabled = nullptr, Callback cb = nullptr);
    static RefPtr<MenuItemSprite> create(Node* normal, Node* selected, Callback cb) {
        return create(normal, selected, nullptr, std::move(cb));
    }
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback cb);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    const char* getDescription() const override { return "MenuItemSprite"; }

protected:
    void replaceImage(RefPtr<Node>& slot, Node* image, int tag);
    void updateImagesVisibility();
    RefPtr<Node> _normal, _selectedImage, _disabled;
};

// A sprite button from two picture files (normal, selected).
class MenuItemImage : public MenuItemSprite {
public:
    static RefPtr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile, Callback cb);
    const char* getDescription() const override { return "MenuItemImage"; }
};

class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    template <class... Items>
    static RefPtr<Menu> create(const RefPtr<Items>&... items) {
        return createWithArray({RefPtr<MenuItem>(items.get())...});
    }
    bool initWithArray(const std::vector<RefPtr<MenuItem>>& items);

    void addChild(Node* child, int z, int tag) override;
    using Layer::addChild;
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    // Touch handling; subclasses extend these (for example to scale the pressed button).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    void onExit() override;
    const char* getDescription() const override { return "Menu"; }

protected:
    MenuItem* getItemForTouch(Touch* touch) const;
    bool _enabled = true;
    bool _tracking = false;
    RefPtr<MenuItem> _selectedItem;
    RefPtr<EventListenerTouchOneByOne> _listener;
};

}  // namespace engine
