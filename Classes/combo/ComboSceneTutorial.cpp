// The two tutorials of the Combo game: the guided first game on level 1 (three groups to
// pop, then a button) and the one-time explanation of fire mode.
#include <algorithm>

#include "app/SettingsKeys.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/BFDoubleSprite.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace combo_nodes;

namespace {

// Columns count from the left and rows from the bottom, both from 0 as in comboCellCenter: {3, 2}
// is the fourth column of the third row.
struct TutorialCell {
    int column;
    int row;
};

// The cells each step of the guided game shows; a tap is accepted on them only.
std::vector<TutorialCell> tutorialCells(int step) {
    // Step 3 is column 0 from row 1 to row 3 plus (1, 2), a T on its side. Step 0 (the guide still
    // arriving) and step 4 (all groups popped) get an empty list, so isValidTutorialClick refuses
    // every tap then.
    switch (step) {
        case 1: return {{0, 2}, {1, 2}, {2, 2}};
        case 2: return {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {1, 3}};
        case 3: return {{0, 1}, {0, 2}, {0, 3}, {1, 2}};
        default: return {};
    }
}

std::string numbered(const char* key, int n) { return key + std::to_string(n); }

constexpr int kGuideZ = 5100;
constexpr int kButtonZ = 5102;

}  // namespace

// Darkens the host, sends the guide in and opens the first bubble. The guided game stays at step 0
// until the guide has arrived and beginTutorial runs; fire mode starts at step 1 and is driven by
// its button through endTutorialCallback.
void comboScene::displayTutorialScene(TutorialTypes type) {
    _tutorialActive = true;
    _tutorialType = type;
    _tutorialStep = type == kTutorialMagicFire ? 1 : 0;
    setPhase(ComboPhase::kTutorial);
    RefPtr<LayerColor> dark = LayerColor::create(Color4B(0, 0, 0, 0), _visibleSize.width, _visibleSize.height);
    // The guided game puts the overlay into the board node, where single stars can be raised above
    // it; fire mode lights no star and covers the scene. endTutorialCallback must pick the same
    // host, or the overlay would stay behind.
    Node* host = type == kTutorialBasic ? _boardNode.get() : static_cast<Node*>(this);
    host->addChild(dark.get(), kTutorialOverlayZ, kDarkOverlayTag);
    dark->runAction(FadeTo::create(0.3f, 165));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTutorialSheet, kTutorialTexture);
    RefPtr<BFDoubleSprite> guide = BFDoubleSprite::createWithSpriteFrameName("TutorialStar.png", 2.0f);
    // An empty node replaces the guide when its frame is missing, because the code below and
    // tipAndHighlightStarGroup use _guide without a check.
    _guide = guide ? RefPtr<Node>(guide.get()) : Node::create();
    _guide->setPosition(_visibleSize.width + _guide->getContentSize().width, 0.55f * _visibleSize.height);
    addChild(_guide.get(), kGuideZ, kGuideTag);
    RefPtr<FiniteTimeAction> enter =
        EaseElasticOut::create(MoveTo::create(0.7f, Vec2(0.68f * _visibleSize.width, 0.55f * _visibleSize.height)), 0.8f);
    if (type == kTutorialBasic) {
        _guide->runAction(Sequence::create(enter, CallFunc::create([this] { beginTutorial(); })));
        GameSoundManager::getInstance()->playEffectEx("SayHey.caf.OGG", false, 1, 0, 0.3f);
        createTuroialDialogAnim(LocalizedString("TutorialText1"), 0.45f);
        return;
    }
    _guide->runAction(enter);
    createTuroialDialogAnim(LocalizedString("MagicFireTutorial1"), 0.45f);
    MenuItemSprite* button =
        addTutorialButton(Vec2(0.68f * _visibleSize.width, 0.55f * _visibleSize.height - 150), "NextStepText", 1.0f);
    if (!button) return;
    // Hidden and disabled while the guide moves in (0.7 s). It fades in from 0.8 s and can be
    // pressed from about 1.05 s on.
    button->setEnabled(false);
    button->setOpacity(0);
    button->runAction(Sequence::create(DelayTime::create(0.8f), FadeIn::create(0.25f),
                                       CallFunc::create([this] { enableTutorialButton(); })));
}

MenuItemSprite* comboScene::addTutorialButton(const Vec2& at, const char* textKey, float textScale) {
    return UtilityTool::addMenuSprite({.normalImage = "BigButtonAtCombo.png",
                                       .selectedImage = "BigButtonAtCombo.png",
                                       .onClick = [this](Ref* s) { endTutorialCallback(s); },
                                       .parent = this,
                                       .touchDelegate = this,
                                       .position = at,
                                       .depth = kButtonZ,
                                       .text = LocalizedString(textKey),
                                       .fontFile = "DialogButtonFont.fnt",
                                       .textOffset = Vec2(0, 4),
                                       .textScale = textScale,
                                       .resolutionType = _resolution,
                                       .tag = kTutorialButtonTag});
}

void comboScene::beginTutorial() {
    _tutorialStep = 1;
    tipAndHighlightStarGroup(1);
}

// Lights the cells of one step or, from step 4 on, shows the closing button. The z-orders are
// reset first because the raise below adds to the current value: a star lit in two steps would
// otherwise be raised twice.
void comboScene::tipAndHighlightStarGroup(int step) {
    removeTipCircleIfNeeded();
    // The stars of the last step go back under the overlay.
    for (auto& [id, sprite] : _sprites)
        if (const combo::ComboStar* s = _board.star(id)) sprite->setLocalZOrder(combo::starZOrder(s->row));
    if (step >= 4) {
        const bool chinese = Application::getInstance()->getCurrentLanguage() == LanguageType::CHINESE;
        MenuItemSprite* button =
            addTutorialButton(_guide->getPosition() - Vec2(0, 150), "WheelDoneMenuText", chinese ? 1.1f : 1.3f);
        if (button)
            button->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.8f, 1.07f), ScaleTo::create(0.4f, 1.0f))));
        return;
    }
    combo::StarArray list = combo::makeStarArray();
    for (const TutorialCell& c : tutorialCells(step)) {
        ComboSprite* star = starAt(c.column, c.row);
        if (!star) continue;
        // starZOrder is 10 - row, above zero for rows 0 to 7, so the sum always lies above the
        // overlay: a star of row 2 ends at the overlay's order + 8.
        star->setLocalZOrder(star->getLocalZOrder() + kTutorialOverlayZ);
        list.push_back(combo::StarArrayItem::create({c.column, c.row}));
    }
    tipMatchedBlocks(list);
}

// An accepted tap moves the step on and clears the hint, but lighting the next group takes a
// separate call of tipAndHighlightStarGroup. A refused tap leaves the step alone and shows its
// text again.
bool comboScene::isValidTutorialClick(int column, int row) {
    bool accepted = false;
    if (_tutorialStep == 1) {
        // The same three cells as tutorialCells(1), written out; change both together.
        accepted = row == 2 && column >= 0 && column <= 2;
    } else {
        const std::vector<TutorialCell> cells = tutorialCells(_tutorialStep);
        accepted = std::any_of(cells.begin(), cells.end(), [&](const TutorialCell& c) {
            return c.column == column && c.row == row;
        });
    }
    if (accepted) {
        ++_tutorialStep;
        removeTipCircleIfNeeded();
    }
    // Built after the increment: the accepted tap of step 1 shows TutorialText2, and that of step
    // 3 shows TutorialText4, the last text.
    createTuroialDialogAnim(LocalizedString(numbered("TutorialText", std::min(_tutorialStep, 4))), 0.2f);
    return accepted;
}

void comboScene::endTutorialCallback(Ref* sender) {
    // Fire mode takes two presses. The first swaps the bubble and the button's label and returns;
    // the second falls through to the clean-up, as the single press of the guided game does.
    if (_tutorialType == kTutorialMagicFire && _tutorialStep == 1) {
        _tutorialStep = 2;
        if (auto* button = dynamic_cast<MenuItemSprite*>(sender))
            if (auto* label = dynamic_cast<Label*>(button->getChildByTag(ui_tags::kMenuButtonLabel)))
                label->setString(LocalizedString("WheelDoneMenuText"));
        createTuroialDialogAnim(LocalizedString("MagicFireTutorial2"), 0.15f);
        return;
    }
    Node* host = _tutorialType == kTutorialBasic ? _boardNode.get() : static_cast<Node*>(this);
    host->removeChildByTag(kDarkOverlayTag);
    removeChildByTag(kTutorialButtonTag);
    removeChildByTag(kBubbleTag);
    if (_guide) _guide->removeFromParent();
    _guide = nullptr;
    _bubble = nullptr;
    removeTipCircleIfNeeded();
    for (auto& [id, sprite] : _sprites)
        if (const combo::ComboStar* s = _board.star(id)) sprite->setLocalZOrder(combo::starZOrder(s->row));
    if (_tutorialType == kTutorialMagicFire) {
        // Reached on the second press only, so a tutorial left before that does not set the flag
        // here.
        UserDefault::getInstance()->setBoolForKey(settings::kMagicFireTutorialLaunchedKey, true);
        UserDefault::getInstance()->flush();
    }
    _tutorialActive = false;
    _timeLabel->setVisible(true);
    setFrozenCurrentScene(false);
}

void comboScene::createTuroialDialogAnim(const std::string& text, float delay) {
    removeChildByTag(kBubbleTag);
    RefPtr<Sprite> bubble = frameSprite("TutorialDialog.png");
    // Above the guide's resting place (the guide may still be on its way in), on screen.
    bubble->setAnchorPoint({0.5f, 0.0f});
    const float room = _visibleSize.width - 20;
    // Leaves 10 points free on each side and only ever shrinks: a bubble 400 wide on a screen of
    // 320 is scaled by 300 / 400 = 0.75.
    if (bubble->getContentSize().width > room) bubble->setScale(room / bubble->getContentSize().width);
    bubble->setPosition(Vec2(_visibleSize.width / 2, 0.55f * _visibleSize.height + 90));
    RefPtr<Label> label = bmLabel("UnlockPropsTipFont.fnt", text);
    const Size size = bubble->getContentSize();
    // Measured in the bubble's own unscaled points, since the label is its child and shrinks with
    // it. A width of 300 leaves 260 for text; at 40 or less nothing would be left, so 300 is used.
    label->setMaxLineWidth(size.width > 40 ? size.width - 40 : 300);
    label->setPosition(size.width / 2, size.height / 2);
    bubble->addChild(label.get(), 1);
    bubble->setVisible(false);
    addChild(bubble.get(), kGuideZ + 1, kBubbleTag);
    _bubble = bubble;
    bubble->runAction(Sequence::create(DelayTime::create(delay), Show::create()));
}

void comboScene::enableTutorialButton() {
    auto* menu = dynamic_cast<Menu*>(getChildByTag(kTutorialButtonTag));
    if (!menu) return;
    menu->setEnabled(true);
    // The item was disabled on its own, so enabling the menu alone would not bring it back.
    for (const RefPtr<Node>& item : menu->getChildren())
        if (auto* button = dynamic_cast<MenuItem*>(item.get())) button->setEnabled(true);
}
