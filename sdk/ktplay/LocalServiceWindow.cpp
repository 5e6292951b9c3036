/*
 * Builds a modal window from a title, a text and a list of buttons, and makes sure it ends only
 * once. After create has built it, presentOnRunningScene puts it on the stage. From there a button
 * or the back key leads through pressed to close and then the button's action, while a scene that
 * goes away leads through onExit to onDismissed. The _finished flag keeps these two endings from
 * both happening.
 */
#include "ktplay/LocalServiceWindow.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace ktplay {
namespace {

constexpr float kPanelWidth = 520;
constexpr float kPanelHeight = 340;
constexpr float kButtonWidth = 200;
constexpr float kButtonHeight = 64;
constexpr float kButtonGap = 40;

constexpr const char* kSheet = "LocalServiceRes.plist";
constexpr const char* kSheetTexture = "LocalServiceRes.pvr.ccz";

// The house picture of that name, or a plain coloured box of the size when the sheet is
// missing.
RefPtr<Node> picture(const char* frame, Color4B fallback, float width, float height) {
    // The sprite is anchored at its lower left corner because build places the panel by that
    // corner, whichever kind of picture it gets.
    if (RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame)) {
        s->setAnchorPoint({0, 0});
        return s;
    }
    return LayerColor::create(fallback, width, height);
}

RefPtr<Node> buttonFace(const std::string& title, const char* frame, Color4B fallback) {
    RefPtr<Node> face = picture(frame, fallback, kButtonWidth, kButtonHeight);
    const Size size = face->getContentSize();
    RefPtr<Label> label = Label::createWithSystemFont(title, "Helvetica-Bold", 28);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2 + 2);
    // A long title is shrunk to 84% of the face's width. On a face 200 wide the limit is 168, so a
    // label 240 wide is scaled by 0.7.
    if (label->getContentSize().width > size.width * 0.84f)
        label->setScale(size.width * 0.84f / label->getContentSize().width);
    face->addChild(label.get());
    return face;
}

}  // namespace

RefPtr<LocalServiceWindow> LocalServiceWindow::create(const std::string& title, const std::string& text,
                                                      std::vector<Button> buttons) {
    auto w = makeRef<LocalServiceWindow>();
    Director* d = Director::getInstance();
    w->initWithColor({0, 0, 0, 160}, d->getVisibleSize().width, d->getVisibleSize().height);
    w->setPosition(d->getVisibleOrigin());
    // The buttons must be stored before build runs, since it creates the menu items from them.
    w->_buttons = std::move(buttons);
    w->build(title, text);
    return w;
}

void LocalServiceWindow::build(const std::string& title, const std::string& text) {
    const Size area = getContentSize();
    // The sheet is loaded first because picture looks its frames up by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kSheetTexture);
    RefPtr<Node> panel = picture("LocalServicePanel.png", {38, 44, 70, 255}, kPanelWidth, kPanelHeight);
    panel->setPosition((area.width - kPanelWidth) / 2, (area.height - kPanelHeight) / 2);
    addChild(panel.get(), 1, kPanelTag);

    RefPtr<Label> heading = Label::createWithSystemFont(title, "Helvetica-Bold", 34);
    heading->setAnchorPoint({0.5f, 0.5f});
    heading->setPosition(kPanelWidth / 2, kPanelHeight - 44);
    panel->addChild(heading.get(), 1, kTitleTag);

    RefPtr<Label> body = Label::createWithSystemFont(text, "Helvetica", 24, Size(kPanelWidth - 60, 0),
                                                     TextHAlignment::Center);
    body->setAnchorPoint({0.5f, 0.5f});
    body->setPosition(kPanelWidth / 2, kPanelHeight / 2 + 10);
    panel->addChild(body.get(), 1, kTextTag);

    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    // Two buttons take 2 * 200 + 40 = 440, so the row starts at (520 - 440) / 2 = 40 and the
    // centres fall at 140 and 380. The test for an empty list matters because size() is unsigned
    // and size() - 1 would wrap around.
    const float rowWidth = _buttons.size() * kButtonWidth + (_buttons.size() ? (_buttons.size() - 1) * kButtonGap : 0);
    float x = (kPanelWidth - rowWidth) / 2;
    for (size_t i = 0; i < _buttons.size(); ++i) {
        RefPtr<Node> normal = buttonFace(_buttons[i].title, "LocalServiceButton.png", {70, 130, 220, 255});
        RefPtr<Node> selected = buttonFace(_buttons[i].title, "LocalServiceButtonDown.png", {40, 90, 170, 255});
        RefPtr<MenuItemSprite> item =
            MenuItemSprite::create(normal.get(), selected.get(), [this, i](Ref*) { pressed(i); });
        item->setPosition(x + kButtonWidth / 2, 30 + kButtonHeight / 2);
        // The tag carries the button's index, so the second button has tag 11.
        menu->addChild(item.get(), 0, kFirstButtonTag + int(i));
        x += kButtonWidth + kButtonGap;
    }
    panel->addChild(menu.get(), 2, kMenuTag);

    // The cover takes every touch the buttons do not, so nothing underneath reacts.
    _cover = EventListenerTouchOneByOne::create();
    _cover->setSwallowTouches(true);
    _cover->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_cover, this);
    // The back key presses the cancelling button; a window without one keeps the key.
    _back = EventListenerBackKey::create([this] {
        for (size_t i = 0; i < _buttons.size(); ++i)
            if (_buttons[i].cancels) return pressed(i);
    });
    Director::getInstance()->getEventDispatcher()->addBackKeyListener(_back, this);
}

bool LocalServiceWindow::presentOnRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return false;
    scene->addChild(this, kZOrder);
    return true;
}

void LocalServiceWindow::close() {
    // Set before the removal, because leaving the stage runs onExit, which would otherwise report
    // a dismissal.
    _finished = true;
    if (getParent()) removeFromParent();
}

void LocalServiceWindow::pressed(size_t index) {
    if (_finished || index >= _buttons.size()) return;
    // Closing takes the window off its parent, which may hold the last reference; this one keeps
    // it alive until the action has returned.
    RefPtr<LocalServiceWindow> keep(this);
    // Copied out first, so the action still runs if something clears the button list's handlers
    // during the close.
    std::function<void()> action = _buttons[index].action;
    close();
    if (action) action();
}

// The window may stay on the stage afterwards: its buttons still close it, but nothing else runs.
void LocalServiceWindow::detachHandlers() {
    for (Button& b : _buttons) b.action = nullptr;
    onDismissed = nullptr;
}

void LocalServiceWindow::onExit() {
    LayerColor::onExit();
    // Already set when close caused the exit; otherwise the scene took the window away, and
    // setting it makes later presses do nothing.
    if (_finished) return;
    _finished = true;
    if (auto dismissed = std::move(onDismissed)) dismissed();
}

}  // namespace ktplay
