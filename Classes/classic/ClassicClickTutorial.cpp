// The click-mode tutorial: its panel, the tips as the steps come in, the choice, and the
// way back to the Classic screen.
#include "classic/ClassicClickTutorial.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "classic/PlayScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/Scale9Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {
constexpr const char* kTipFont = "LeaderboardTipsText.fnt";
constexpr float kLabelFade = 0.3f;
constexpr float kBoxMove = 0.2f;
constexpr float kBoxPadding = 24.0f;
// Boxes lie over the dark backdrop at 0, labels over the boxes and buttons on top. kBoardZ is used
// inside a box, so it ranks a board only among that box's children.
constexpr int kBoxZ = 2;
constexpr int kBoardZ = 3;
constexpr int kLabelZ = 4;
constexpr int kButtonZ = 5;
}  // namespace

// Returns null when the setup fails, so a caller must check before adding the layer to a scene.
RefPtr<ClassicClickTutorial> ClassicClickTutorial::createLayer(PlayScene* screen) {
    RefPtr<ClassicClickTutorial> layer = makeRef<ClassicClickTutorial>();
    return layer->initWithScreen(screen) ? layer : nullptr;
}

bool ClassicClickTutorial::initWithScreen(PlayScene* screen) {
    // A null screen is refused before anything is paused or registered, so this failure leaves
    // nothing to undo.
    if (!Layer::init() || !screen) return false;
    _screen = screen;
    _visibleSize = Director::getInstance()->getVisibleSize();
    // 1. The screen under the overlay takes no touches; the overlay takes them all.
    _screen->pauseCurrentSceneTouch();
    // The callback holds a bare pointer to this layer, so the registration must end before the
    // layer does; onExit removes it.
    NotificationCenter::getInstance()->addObserver(
        this, [this](Ref* step) { getClickStepCallback(step); }, classic::kClickTutorialStepNotification);
    _modalListener = EventListenerTouchOneByOne::create();
    _modalListener->setSwallowTouches(true);
    // Claiming each touch, together with swallowing, stops it from reaching what lies below.
    // Listeners in scene-graph order are asked from the front, so the boards and buttons on this
    // layer still get theirs first.
    _modalListener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_modalListener, this);
    // 2. The panel; 3. the hint on the single-tap board.
    createClassicClickTutorialBg();
    // This has to follow the building of the panel, as miniBoard finds the board through its box.
    if (MiniPlayLayer* single = miniBoard(kSingleBoardTag)) single->findRandomStarGroup();
    return true;
}

// Index 0 is the left place, 1 the right and 2 the middle. The buttons use the same indices, so
// each stands in line with its box.
Vec2 ClassicClickTutorial::boxCentre(int index) const {
    return {index == 2 ? _layout.middleX : (index == 0 ? _layout.leftX : _layout.rightX), _layout.boxY};
}

Vec2 ClassicClickTutorial::buttonPoint(int index) const { return {boxCentre(index).x, _layout.buttonY}; }

void ClassicClickTutorial::createClassicClickTutorialBg() {
    addChild(LayerColor::create(Color4B(0, 0, 0, 200), _visibleSize.width, _visibleSize.height).get(), 0);
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName("TipIconUnfinsh.png");
    // An empty sprite stands in for a missing picture, because the layout below needs a height and
    // the icon is used without further checks.
    if (!icon) icon = Sprite::create();
    RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("Star1.png");
    const float starWidth = star ? star->getContentSize().width : 60.0f;
    // The box is square: the stars of one side, a margin on both ends measured in star widths, and
    // 24 units of padding at each end. This is the size before boxScale is applied.
    const float side = starWidth * (classic::kMiniBoardSize + 2 * classic::miniGapFactor(kGameModeClassic)) + 2 * kBoxPadding;
    _boxSize = Size(side, side);
    RefPtr<Sprite> button = Sprite::createWithSpriteFrameName("YellowDialogButton.png");
    _layout = classic::makeClickTutorialLayout(_visibleSize.width, _visibleSize.height, icon->getContentSize().height, side,
                                               button ? button->getContentSize().height : 84.0f);
    icon->setPosition(_layout.middleX, _layout.iconY);
    addChild(icon.get(), kLabelZ, kStepIconTag);
    // A tenth of the icon's height, but at least 1, so the labels still move when the icon is
    // empty.
    _labelDrop = std::max(1.0f, icon->getContentSize().height / 10.0f);

    const float textWidth = 0.86f * _visibleSize.width;
    // The resting places are kept because each text change moves the labels away and has to bring
    // them back to exactly here.
    _titleHome = Vec2(_layout.middleX, _layout.titleTop);
    _tipHome = Vec2(_layout.middleX, _layout.tipTop);
    for (auto [tag, key, at] : {std::tuple{kTitleLabelTag, "TestClickMode", _titleHome},
                                std::tuple{kTipLabelTag, "ClickModeText", _tipHome}}) {
        RefPtr<Label> label = Label::createWithBMFont(kTipFont, LocalizedString(key));
        if (!label) continue;
        label->setMaxLineWidth(textWidth);
        label->setAlignment(TextHAlignment::Center);
        // Anchored at the top centre, a text that wraps to more lines grows downwards and its top
        // edge stays where the layout put it.
        label->setAnchorPoint({0.5f, 1.0f});
        label->setPosition(at);
        addChild(label.get(), kLabelZ, tag);
    }

    for (auto [index, boxTag, boardTag, mode] : {std::tuple{0, kSingleBoxTag, kSingleBoardTag, kClickModeSingle},
                                                 std::tuple{1, kDoubleBoxTag, kDoubleBoardTag, kClickModeDouble}}) {
        // The layer owns the box from here on and the plain pointer is only borrowed. The board is
        // placed in the box's own unscaled coordinates, so its centre is half of _boxSize.
        Node* box = addBoardBox(boxCentre(index), boxTag);
        RefPtr<MiniPlayLayer> board =
            MiniPlayLayer::createLayer(nullptr, Vec2(_boxSize.width / 2, _boxSize.height / 2), kGameModeClassic, 1.0f,
                                       mode, true);
        if (board) box->addChild(board.get(), kBoardZ, boardTag);
    }
    // The double-tap board waits until the single-tap board has been tried.
    if (MiniPlayLayer* board = miniBoard(kDoubleBoardTag)) board->pauseCurrentSceneTouch();
}

Node* ClassicClickTutorial::addBoardBox(const Vec2& centre, int boxTag) {
    RefPtr<Node> box = Scale9Sprite::createWithSpriteFrameName("ScalableFrameBg.png", Rect(40, 40, 40, 40));
    if (!box) box = Node::create();
    box->setContentSize(_boxSize);
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(centre);
    // Scaling the box scales the board inside it too, so the board can be made at scale 1.
    box->setScale(_layout.boxScale);
    addChild(box.get(), kBoxZ, boxTag);
    return box.get();
}

// Looks through the boxes by their current tags. Once a choice is made the first two boxes lose
// theirs and their boards are no longer found, so callers must expect null.
MiniPlayLayer* ClassicClickTutorial::miniBoard(int tag) const {
    for (int boxTag : {kSingleBoxTag, kDoubleBoxTag, kChosenBoxTag})
        if (Node* box = getChildByTag(boxTag))
            if (auto* board = dynamic_cast<MiniPlayLayer*>(box->getChildByTag(tag))) return board;
    return nullptr;
}

void ClassicClickTutorial::getClickStepCallback(Ref* ref) {
    // A notification without an Integer is ignored and leaves the last step as it was.
    const auto* value = dynamic_cast<Integer*>(ref);
    if (!value) return;
    const int step = value->value;
    _lastStep = step;
    if (step == kClickStepSingleTried) {
        if (MiniPlayLayer* board = miniBoard(kDoubleBoardTag)) {
            // Ends the pause set when the panel was built, and the hint then shows the player
            // which stars to tap on the second board.
            board->resumeCurrentSceneTouch();
            board->findRandomStarGroup();
        }
    }
    if (step == kClickStepDoublePopped) {
        if (auto* icon = dynamic_cast<Sprite*>(getChildByTag(kStepIconTag))) icon->setSpriteFrame("TipIconFinish.png");
        // If this step is reported again while the buttons are there, addYellowButton sees their
        // tags and adds no second pair.
        addYellowButton(kLeftButtonTag, "ClickMenuText", buttonPoint(0), [this](Ref* s) { leftButtonCallback(s); });
        addYellowButton(kRightButtonTag, "DClickMenuText", buttonPoint(1), [this](Ref* s) { rightButtonCallback(s); });
        // The name given here is the handle by which displayTutorialCompleteAnim cancels the hint
        // if the player chooses within this second.
        scheduleOnce([this](float dt) { displayMatchTip(dt); }, 1.0f, "ClassicClickTutorial::displayMatchTip");
    }
    tipLabelChangeNow(step);
}

void ClassicClickTutorial::tipLabelChangeNow(int step) {
    // Both labels drop a little as they fade; the new texts come up where they started.
    for (int tag : {kTitleLabelTag, kTipLabelTag}) {
        Node* label = getChildByTag(tag);
        if (!label) continue;
        // A step can arrive while the last change is still running. Stopping it and going back to
        // the resting place and full opacity keeps the drops from adding up.
        label->stopAllActions();
        label->setPosition(tag == kTitleLabelTag ? _titleHome : _tipHome);
        label->setOpacity(255);
        auto fade = Spawn::create(FadeOut::create(kLabelFade), MoveBy::create(kLabelFade, Vec2(0, -_labelDrop)));
        if (tag == kTitleLabelTag) {
            // The title's sequence carries the change for both labels: the new texts are set 0.3
            // seconds later, when the old ones have faded.
            label->runAction(Sequence::create(fade, CallFunc::create([this, step] { displayNewTipLabel(this, step); })));
        } else if (step == kClickStepSingleTried) {
            // After the first step the tip label is kept, invisible, because displayNewTipLabel
            // gives it a new text.
            label->runAction(fade);
        } else {
            // In later steps the title alone carries the text, so the tip label goes for good; the
            // loop skips it when the next step comes.
            label->runAction(Sequence::create(fade, RemoveSelf::create()));
        }
    }
}

void ClassicClickTutorial::displayNewTipLabel(Ref*, int step) {
    const classic::ClickStepTexts texts = classic::clickStepTexts(step);
    auto* title = dynamic_cast<Label*>(getChildByTag(kTitleLabelTag));
    if (title) {
        // From the double-tap board on, one text says it all and it takes the title's place.
        title->setString(LocalizedString(texts.title ? texts.title : texts.tip ? texts.tip : ""));
        // The fade left the title _labelDrop lower, so it is put back before it appears again.
        title->setPosition(_titleHome);
        title->runAction(FadeIn::create(kLabelFade));
    }
    auto* tip = dynamic_cast<Label*>(getChildByTag(kTipLabelTag));
    // The tip label is filled only when the step has both texts; a tip without a title has already
    // gone into the title label.
    if (tip && texts.title && texts.tip) {
        // The tip's own fade is as long as the title's and may not have finished in this frame;
        // left running, it would work against the fade-in.
        tip->stopAllActions();
        tip->setString(LocalizedString(texts.tip));
        tip->setPosition(_tipHome);
        tip->runAction(FadeIn::create(kLabelFade));
    }
}

// Shows a group on both boards, so that the player can try the two modes again before choosing.
void ClassicClickTutorial::displayMatchTip(float) {
    for (int tag : {kSingleBoardTag, kDoubleBoardTag})
        if (MiniPlayLayer* board = miniBoard(tag)) board->findRandomStarGroup();
}

void ClassicClickTutorial::addYellowButton(int tag, const char* textKey, const Vec2& at, MenuItem::Callback onClick) {
    if (getChildByTag(tag)) return;
    MenuItemSprite* item = UtilityTool::addMenuSprite({.normalImage = "YellowDialogButton.png",
                                .selectedImage = "YellowDialogButton.png",
                                .onClick = std::move(onClick),
                                .parent = this,
                                .touchDelegate = this,
                                .position = at,
                                .depth = kButtonZ,
                                .text = LocalizedString(textKey),
                                .fontFile = "DialogButtonFont.fnt",
                                .textOffset = Vec2(0, 4),
                                .tag = tag});
    // A long translation shrinks to stay on the button.
    Node* label = item ? item->getChildByTag(ui_tags::kMenuButtonLabel) : nullptr;
    if (!label) return;
    // The text may fill 86 percent of the button: on one 300 wide that is 258, so a text of 344 is
    // scaled to 0.75. Shorter texts keep their size.
    const float room = 0.86f * item->getContentSize().width;
    const float width = label->getContentSize().width;
    if (width > room) label->setScale(room / width);
}

void ClassicClickTutorial::leftButtonCallback(Ref*) { choose(kClickModeSingle); }
void ClassicClickTutorial::rightButtonCallback(Ref*) { choose(kClickModeDouble); }

void ClassicClickTutorial::choose(ClassicClickModes mode) {
    // The other button may be hit in the same frame: the first answer counts.
    if (_isChosen) return;
    _isChosen = true;
    // The choice is stored and flushed before the animation starts, so it is kept even if the app
    // is closed before the player goes on to the game.
    UtilityTool::setUserDefaultIntegerForKey(settings::kClassicClickModeKey, mode);
    UserDefault::getInstance()->flush();
    displayTutorialCompleteAnim(mode);
}

void ClassicClickTutorial::displayTutorialCompleteAnim(ClassicClickModes mode) {
    // The hint may still be pending from the last step, and it belongs to boards that are now
    // leaving.
    unschedule("ClassicClickTutorial::displayMatchTip");
    // The two boxes leave at the sides, and one board of the chosen mode comes in between.
    for (auto [boxTag, dx] : {std::pair{kSingleBoxTag, -_visibleSize.width}, std::pair{kDoubleBoxTag, _visibleSize.width}}) {
        Node* box = getChildByTag(boxTag);
        if (!box) continue;
        // The box remains a child for the 0.2 seconds of its way out. With its old tag miniBoard
        // would still find its board, and a late step could wake it or show a hint there.
        box->setTag(-1);  // gone as far as the tutorial goes
        box->runAction(Sequence::create(MoveBy::create(kBoxMove, Vec2(dx, 0)), RemoveSelf::create()));
    }
    // The new box starts together with the two leaving ones and takes the same 0.2 seconds, so the
    // boards appear to change places.
    createNewMiniPlay(this, mode, boxCentre(2));
    // The choice is a step like the others (the tip changes on its notification).
    NotificationCenter::getInstance()->postNotification(classic::kClickTutorialStepNotification,
                                                        Integer::create(kClickStepChosen).get());
    removeTwoMenuAndCreatePlayMenu(this, buttonPoint(2));
    GameSoundManager::getInstance()->playEffectEx("TutorialOverTipFX.caf.OGG", false, 1.0f, 0.0f, 0.6f);
}

void ClassicClickTutorial::createNewMiniPlay(Ref*, ClassicClickModes mode, const Vec2& point) {
    Node* box = addBoardBox(point, kChosenBoxTag);
    // addBoardBox has set the final scale; it is put to zero here so that the box, with the board
    // in it, grows from a point.
    box->setScale(0.0f);
    box->runAction(ScaleTo::create(kBoxMove, _layout.boxScale));
    RefPtr<MiniPlayLayer> board =
        MiniPlayLayer::createLayer(nullptr, Vec2(_boxSize.width / 2, _boxSize.height / 2), kGameModeClassic, 1.0f, mode, false);
    if (board) box->addChild(board.get(), kBoardZ, kChosenBoardTag);
}

void ClassicClickTutorial::removeTwoMenuAndCreatePlayMenu(Ref*, const Vec2& point) {
    removeChildByTag(kLeftButtonTag);
    // This must come before the new button, which uses the same tag: addYellowButton would
    // otherwise return early and leave the old button with its choosing callback.
    removeChildByTag(kRightButtonTag);
    addYellowButton(kRightButtonTag, "BeginPlayText", point, [this](Ref* s) { closeTutorialToPlayGame(s); });
}

void ClassicClickTutorial::closeTutorialToPlayGame(Ref*) {
    // Leaving the parent may drop the last reference to this layer, and the call comes from one of
    // its own buttons. This reference keeps it alive until the method returns.
    RefPtr<ClassicClickTutorial> keep(this);
    RefPtr<PlayScene> screen(_screen);
    // Without a parent the tutorial has already been closed, so a second hit does not resume the
    // screen twice.
    if (!screen || !getParent()) return;
    removeFromParent();
    // Undoes the pause from initWithScreen. The overlay is removed first, so its listener no
    // longer takes the touches that the screen is to receive.
    screen->resumeCurrentSceneTouch();
    screen->continuePlayWhenFinishClickTuorial();
}

void ClassicClickTutorial::onExit() {
    // From here on steps no longer reach this layer. Nothing registers it again, so it is meant to
    // be shown once and not put back into a scene.
    NotificationCenter::getInstance()->removeObserver(this, classic::kClickTutorialStepNotification);
    Layer::onExit();
}

// The argument is not used: every button of the tutorial makes the same sound.
void ClassicClickTutorial::menuTouchBeginHandle(int) {
    GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG", false, 1.0f, 0.0f, 1.0f);
}
