// The condition dialog: a question with one or two answers over a dimmed, frozen screen.
#include "app/SettingsKeys.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "ui/LabelFit.h"
#include "ui/TextFormat.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace UtilityTool {

namespace {
// The sheet is loaded when a dialog opens and dropped again when it closes.
constexpr const char* kSheet = "ModelDialogRes.plist";
constexpr const char* kSheetTexture = "ModelDialogRes.pvr.ccz";
constexpr const char* kButtonFont = "DialogButtonFont.fnt";
constexpr const char* kMessageFont = "DialogMessageBlackFont.fnt";

// Layers that do not implement the screen protocol are left as they are.
void freeze(Node* sceneLayer, bool frozen) {
    if (auto* screen = dynamic_cast<PublicSceneProtocol*>(sceneLayer)) screen->setFrozenCurrentScene(frozen);
}
}  // namespace

// Builds the dialog under the scene layer and returns the last button made: the close button if
// there is one, otherwise the yellow one. The result is null without a scene layer or when no
// button could be made.
MenuItemSprite* createConditionDialog(const ConditionDialogDef& def) {
    Node* sceneLayer = def.sceneLayer;
    if (!sceneLayer) return nullptr;
    RefPtr<Node> keep(sceneLayer);
    // Has to come before the sprites below, which look up their pictures by frame name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kSheetTexture);
    freeze(sceneLayer, true);

    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    // 1.-2. The dimming layer; it also keeps touches from reaching the screen behind it.
    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, 0), visible.width, visible.height);
    // The visible corner is converted into the layer's own space, so the dimming covers the screen
    // even when the layer is shifted.
    dim->setPosition(sceneLayer->convertToNodeSpace(director->getVisibleOrigin()));
    // Starts fully transparent and darkens to about 65 %, or 85 % for the darker kind.
    dim->runAction(FadeTo::create(0.1f, def.darker ? 216 : 165));
    RefPtr<EventListenerTouchOneByOne> blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    // Scene graph priority lets the buttons, which are drawn above this layer, take their touches
    // before it swallows the rest.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, dim.get());
    sceneLayer->addChild(dim.get(), ui_tags::kConditionDialogDepth, ui_tags::kConditionDialog);

    // 3. The dialog drops in from a little above the centre.
    RefPtr<Node> background = Sprite::createWithSpriteFrameName("ProgressDialogBg.png");
    if (!background) {
        // Without the picture an empty node takes its place, so buttons and message still have a
        // size to be laid out in: 512 x 384 on a screen 640 wide. A plain node is not anchored at
        // its centre, hence the explicit anchor.
        background = Node::create();
        background->setAnchorPoint({0.5f, 0.5f});
        background->setContentSize(Size(visible.width * 0.8f, visible.width * 0.6f));
    }
    const Size size = background->getContentSize();
    const Vec2 centre(visible.width / 2, visible.height / 2);
    // A dialog 360 tall starts 40 above the centre.
    background->setPosition(centre.x, centre.y + size.height / 9);
    background->setVisible(false);
    background->runAction(Sequence::create(Show::create(), EaseElasticOut::create(MoveTo::create(0.5f, centre))));
    dim->addChild(background.get());

    // 4. Buttons.
    MenuItemSprite* last = nullptr;
    // Takes x and y as fractions of the dialog's size. A button that could not be made leaves last
    // unchanged.
    auto button = [&](const char* frame, const MenuCallback& cb, const std::string& text, float textScale, float x,
                      float y, int tag) {
        MenuItemSprite* item = addMenuSprite({.normalImage = frame,
                                              .onClick = cb,
                                              .parent = background.get(),
                                              .touchDelegate = def.touchDelegate,
                                              .position = Vec2(size.width * x, size.height * y),
                                              .depth = 1,
                                              .text = text,
                                              .fontFile = kButtonFont,
                                              .textScale = textScale,
                                              .resolutionType = def.resolutionType,
                                              .sizeByPlatform = true,
                                              .tag = tag});
        if (item) {
            item->setScale(0.95f);
            last = item;
        }
    };
    // The presence of the blue text decides between two answers side by side and a single yellow
    // one in the middle.
    if (def.blueText) {
        button("DialogButtonBlueAtProgress.png", def.onBlue, *def.blueText, 0.93f, 0.33f, 0.35f,
               ui_tags::kConditionBlueButton);
        // Must be read before the yellow button overwrites last; it is null if the blue button
        // could not be made, and the loop below skips it then.
        MenuItemSprite* blue = last;
        button("DialogButtonYellowAtProgress.png", def.onYellow, def.yellowText, 0.93f, 0.63f, 0.35f,
               ui_tags::kConditionYellowButton);
        // The two buttons stand 30 % of the dialog apart; wider pictures shrink so they do not overlap.
        const float room = size.width * 0.28f;
        // In a dialog 500 wide the room is 140: a picture 160 wide at 0.95 takes 152, so its scale
        // drops to 0.875.
        for (MenuItemSprite* item : {blue, last}) {
            if (!item) continue;
            const float w = item->getContentSize().width;
            if (w * item->getScale() > room) item->setScale(room / w);
        }
    } else {
        button("DialogButtonYellowAtProgress.png", def.onYellow, def.yellowText, 0.85f, 0.5f, 0.325f,
               ui_tags::kConditionYellowButton);
    }

    // 5. The message; a format may show the current Classic level with %d.
    const int level = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey);
    const std::string message = formatText(def.messageFormat, {int64_t(level)});
    RefPtr<Label> label = Label::createWithBMFont(kMessageFont, message, TextHAlignment::Center);
    // Set before fitLabel, which takes the label's current scale as the largest one it may use.
    if (def.smallText) label->setScale(0.85f);
    // The message has the band between the close button and the answers, a few lines deep.
    const float bandTop = size.height * 0.84f, bandBottom = size.height * (def.blueText ? 0.45f : 0.43f);
    // With two answers and a dialog 400 tall the band runs from 336 down to 180, so the text gets
    // 156 of height and is centred at 258.
    fitLabel(label.get(), {Size(size.width * 0.8f, bandTop - bandBottom), 4});
    label->setPosition(size.width / 2, (bandTop + bandBottom) / 2);
    background->addChild(label.get());

    // 6. Decoration.
    if (RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("ProgressDialogStar.png")) {
        star->setPosition(size.width * 0.48f, size.height * 1.05f);
        background->addChild(star.get(), 10);
    }

    // 7. The close button; the back key does what it does (and nothing in a dialog without one).
    MenuItemSprite* close = nullptr;
    if (def.onClose) {
        close = addMenuSprite({.normalImage = "CloseProgressDialog.png",
                               .onClick = def.onClose,
                               .parent = background.get(),
                               .touchDelegate = def.touchDelegate,
                               .position = Vec2(size.width * 0.93f, size.height * 0.88f),
                               .depth = 1,
                               .resolutionType = def.resolutionType,
                               .wobble = true,
                               .sizeByPlatform = true});
        if (close) last = close;
    }
    // Bound to the dimming layer and not to the scene layer, so the screen's own back handler is
    // not replaced. The call-back is copied because the handler outlives this function and its
    // definition.
    setBackKeyHandler(dim.get(), [onClose = def.onClose, close] {
        if (onClose) onClose(close);
    });
    return last;
}

// Undoes createConditionDialog: takes the dialog away, unloads its sheet and then sets the
// screen's frozen state. Passing true keeps the screen frozen after the dialog has gone.
void closeConditionDialog(Node* sceneLayer, bool frozen) {
    if (!sceneLayer) return;
    // Removing the dialog may release objects that held the layer, which is still needed for the
    // last step.
    RefPtr<Node> keep(sceneLayer);
    sceneLayer->removeChildByTag(ui_tags::kConditionDialog);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    TextureCache::getInstance()->removeTextureForKey(kSheetTexture);
    freeze(sceneLayer, frozen);
}

}  // namespace UtilityTool
