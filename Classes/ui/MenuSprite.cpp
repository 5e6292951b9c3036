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

RefPtr<Node> makeImage(const char* name, bool fromFrameCache, bool sizeByPlatform) {
    if (!name || !*name) return nullptr;
    if (sizeByPlatform) {
        return fromFrameCache ? RefPtr<Node>(BFDoubleSprite::createWithSpriteFrameName(name, 2))
                              : RefPtr<Node>(BFDoubleSprite::create(name, 2));
    }
    return fromFrameCache ? RefPtr<Node>(Sprite::createWithSpriteFrameName(name)) : RefPtr<Node>(Sprite::create(name));
}

}  // namespace

MenuItemSprite* addMenuWithSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const MenuCallback& onClick, Node* parent, MenuTouchScaleDelegate* touchDelegate,
                                  const Vec2& position, int depth, bool touchScale, const char* text,
                                  const char* fontFile, const Vec2& textOffset, float textScale,
                                  kScreenResolutionTypes resolutionType, bool wobble, bool ignoredFlag, int tag) {
    (void)resolutionType;
    (void)ignoredFlag;
    if (!parent) return nullptr;
    RefPtr<MenuItemSprite> item =
        wobble ? RefPtr<MenuItemSprite>(GTAnimMenuItemSprite::create(normalSprite, selectedSprite, onClick))
               : MenuItemSprite::create(normalSprite, selectedSprite, disabledSprite, onClick);
    if (text && *text && fontFile && *fontFile) {
        RefPtr<Label> label = Label::createWithBMFont(fontFile, text, TextHAlignment::Center);
        const Size size = item->getContentSize();
        label->setPosition(size.width / 2 + textOffset.x, size.height / 2 + textOffset.y);
        label->setScale(textScale);
        // A long translation stays inside the button's face.
        fitLabel(label.get(), {Size(size.width * kButtonTextWidth - 2 * std::fabs(textOffset.x),
                                    size.height * kButtonTextHeight - 2 * std::fabs(textOffset.y)),
                               1});
        item->addChild(label.get(), ui_tags::kMenuButtonLabelDepth, ui_tags::kMenuButtonLabel);
    }
    item->setPosition(position);
    item->setTag(tag);
    RefPtr<TouchScaleMenu> menu = TouchScaleMenu::create(touchDelegate, touchScale);
    menu->setPosition(0, 0);
    menu->addChild(item.get(), 0, tag);
    parent->addChild(menu.get(), depth, tag);
    return item.get();
}

MenuItemSprite* addMenuSprite(const char* normalImage, const char* selectedImage, const char* disabledImage,
                              const MenuCallback& onClick, Node* parent, MenuTouchScaleDelegate* touchDelegate,
                              const Vec2& position, int depth, bool touchScale, bool fromFrameCache, const char* text,
                              const char* fontFile, const Vec2& textOffset, float textScale,
                              kScreenResolutionTypes resolutionType, bool wobble, bool sizeByPlatform, int tag) {
    if (!parent) return nullptr;
    RefPtr<Node> normal = makeImage(normalImage, fromFrameCache, sizeByPlatform);
    RefPtr<Node> selected = makeImage(selectedImage, fromFrameCache, sizeByPlatform);
    RefPtr<Node> disabled = wobble ? nullptr : makeImage(disabledImage, fromFrameCache, sizeByPlatform);
    return addMenuWithSprite(normal.get(), selected.get(), disabled.get(), onClick, parent, touchDelegate, position,
                             depth, touchScale, text, fontFile, textOffset, textScale, resolutionType, wobble, false,
                             tag);
}

void setMenuEnableInNode(Node* node, bool enabled) {
    if (!node) return;
    for (const RefPtr<Node>& child : node->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child.get())) menu->setEnabled(enabled);
}

}  // namespace UtilityTool
