// Menu buttons: one item in a menu of its own, with an optional text label and the touch
// feedback of TouchScaleMenu.
#include <cmath>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "ui/BFDoubleSprite.h"
#include "ui/GTAnimMenuItemSprite.h"
#include "ui/LabelFit.h"
#include "ui/TouchScaleMenu.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace UtilityTool {

namespace {

// The share of a button's face that its text may take.
constexpr float kButtonTextWidth = 0.84f;
constexpr float kButtonTextHeight = 0.78f;

// An empty name yields no image, which is how a button goes without a selected or disabled
// picture.
RefPtr<Node> makeImage(const std::string& name, bool fromFrameCache, bool sizeByPlatform) {
    if (name.empty()) return nullptr;
    if (sizeByPlatform) {
        return fromFrameCache ? RefPtr<Node>(BFDoubleSprite::createWithSpriteFrameName(name, 2))
                              : RefPtr<Node>(BFDoubleSprite::create(name, 2));
    }
    return fromFrameCache ? RefPtr<Node>(Sprite::createWithSpriteFrameName(name)) : RefPtr<Node>(Sprite::create(name));
}

}  // namespace

// Wraps the sprites in an item, fits its label, and hangs the item in a menu of its own under
// def.parent. The returned pointer is not owning: the menu holds the item, and the parent holds
// the menu.
MenuItemSprite* addMenuWithSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const MenuSpriteDef& def) {
    if (!def.parent) return nullptr;
    // A wobbling item has no disabled picture, so disabledSprite goes unused in that case.
    RefPtr<MenuItemSprite> item =
        def.wobble ? RefPtr<MenuItemSprite>(GTAnimMenuItemSprite::create(normalSprite, selectedSprite, def.onClick))
                   : MenuItemSprite::create(normalSprite, selectedSprite, disabledSprite, def.onClick);
    if (!def.text.empty() && !def.fontFile.empty()) {
        RefPtr<Label> label = Label::createWithBMFont(def.fontFile, def.text, TextHAlignment::Center);
        const Size size = item->getContentSize();
        label->setPosition(size.width / 2 + def.textOffset.x, size.height / 2 + def.textOffset.y);
        // Set before fitLabel, which takes the scale it finds as the designed one. The room is
        // centred on the label, so an offset costs twice its size: a face 200 wide with an offset
        // of 5 leaves 168 - 10 = 158.
        label->setScale(def.textScale);
        // A long translation stays inside the button's face.
        fitLabel(label.get(), {Size(size.width * kButtonTextWidth - 2 * std::fabs(def.textOffset.x),
                                    size.height * kButtonTextHeight - 2 * std::fabs(def.textOffset.y)),
                               1});
        item->addChild(label.get(), ui_tags::kMenuButtonLabelDepth, ui_tags::kMenuButtonLabel);
    }
    item->setPosition(def.position);
    item->setTag(def.tag);
    RefPtr<TouchScaleMenu> menu = TouchScaleMenu::create(def.touchDelegate, def.touchScale);
    // At the origin, the menu leaves def.position in the parent's own coordinates.
    menu->setPosition(0, 0);
    menu->addChild(item.get(), 0, def.tag);
    // Menu and item carry the same tag. Looking up def.tag on the parent finds the menu, and
    // TouchScaleMenu reports this tag to its delegate when a touch begins.
    def.parent->addChild(menu.get(), def.depth, def.tag);
    return item.get();
}

// Loads the pictures by name and hands them to addMenuWithSprite. The parent is checked here too,
// so that no picture is loaded for a button that cannot be placed.
MenuItemSprite* addMenuSprite(const MenuSpriteDef& def) {
    if (!def.parent) return nullptr;
    RefPtr<Node> normal = makeImage(def.normalImage, def.fromFrameCache, def.sizeByPlatform);
    RefPtr<Node> selected = makeImage(def.selectedImage, def.fromFrameCache, def.sizeByPlatform);
    RefPtr<Node> disabled = def.wobble ? nullptr : makeImage(def.disabledImage, def.fromFrameCache, def.sizeByPlatform);
    return addMenuWithSprite(normal.get(), selected.get(), disabled.get(), def);
}

// Reaches the node's direct children only; a menu nested deeper keeps its state.
void setMenuEnableInNode(Node* node, bool enabled) {
    if (!node) return;
    for (const RefPtr<Node>& child : node->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child.get())) menu->setEnabled(enabled);
}

}  // namespace UtilityTool
