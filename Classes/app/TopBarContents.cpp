// The coin bar at the top of game and menu screens (tag 799): golden coins on the left,
// silver coins beside them, each with its "+" button, and on game screens the level star
// (with the level progress in Combo mode).
#include <string>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilityWallet.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

constexpr const char* kCoinFont = "fonts/ComboScoreFont.fnt";
constexpr const char* kLevelFont = "fonts/LevelDigital.fnt";
constexpr const char* kProgressFont = "fonts/StarProgressDigital.fnt";
constexpr int kLevelProgressMaskTag = 790;
constexpr int kLevelProgressTag = 791;
constexpr int kLevelProgressTextTag = 792;

// x positions on the bar, by resolution type (phone, tablet).
struct BarLayout {
    float goldenIcon, goldenButton, silverIcon, silverButton, classicStar, comboStar;
};
// Row 1 serves kScreenResolutionPad and row 0 the other resolution types. Both rows hold the same
// numbers, so a change meant for one type must go into its own row.
constexpr BarLayout kBarLayouts[2] = {
    {40, 190, 240, 390, 582, 446},
    {40, 190, 240, 390, 582, 446},
};

// Space above the bar by device class (Part of the layout: taller screens get more).
float topMargin(int deviceType) {
    switch (deviceType) {
        case 1:
            return 4;
        case 2:
            return 8;
        case 3:
            return 6;
        default:
            return 0;
    }
}

// The text goes in first because the scale depends on the width of the new text as well as on its
// number of digits.
void setCoinLabel(Label* label, int value) {
    label->setString(std::to_string(value));
    label->setScale(wallet::coinLabelScale(wallet::countDigits(value), label->getContentSize().width,
                                           GameApp::_screenResolutionType));
}

}  // namespace

// Replaces any bar the parent already has, then builds from the bottom layer up: bar, both
// currency halves, level star, Combo progress. The two Vec2 references return the icon centres in
// world coordinates. With a null parent the result is null and both positions stay as the caller
// passed them. The returned pointer is not owned by the caller: the parent keeps the bar alive, so
// it ends with closeTopBarContents or with the parent.
Node* GameApp::createTopBarContents(Node* parent, const Size& visibleSize, Vec2& goldenIconPosition,
                                    Vec2& silverIconPosition, int levelIndex, GameModeTypes mode, bool hideLevelInfo) {
    if (!parent) return nullptr;
    // Holds a reference to the parent until the call ends, since the steps below remove children
    // from it and add new ones.
    RefPtr<Node> keepParent(parent);
    // 1. The sheet.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TopBarPubRes.plist", "TopBarPubRes.pvr.ccz");
    // 2. The bar itself; one bar per screen.
    closeTopBarContents(parent);
    RefPtr<Sprite> bar = Sprite::createWithSpriteFrameName("TopBarBgAtTop.png");
    // Without the sheet's frame an empty sprite of the screen's width and a height of 78 takes its
    // place, so the layout below still has a size to work from.
    if (!bar) {
        bar = Sprite::create();
        bar->setContentSize(Size(visibleSize.width, 78));
    }
    const Size size = bar->getContentSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    const float margin = topMargin(UtilityTool::getDeviceType(getFrameSize()));
    // The centre is worked out in world coordinates and then converted, because the parent need
    // not sit at the world origin. With a visible height of 1136, a margin of 4 and a bar height
    // of 78, the centre lies 1136 - 4 - 39 = 1093 above the visible origin.
    bar->setPosition(parent->convertToNodeSpace(
        Vec2(origin.x + visibleSize.width / 2, origin.y + visibleSize.height - margin - size.height / 2)));
    // The bar must be placed and attached before the halves are built: their world positions are
    // converted through its parent, and the coin labels are later looked up through the parent by
    // the bar's tag.
    parent->addChild(bar.get(), wallet::kTopBarDepth, wallet::kTopBarTag);

    const BarLayout& layout = kBarLayouts[_screenResolutionType == kScreenResolutionPad ? 1 : 0];
    const float midY = size.height / 2;
    // The button handlers outlive this call and belong to nodes below the parent. A strong
    // reference in them would make the parent keep itself alive, so they hold a weak one and do
    // nothing once it is empty.
    WeakPtr<Node> weakParent(parent);
    // Builds one currency's half of the bar. It captures the locals by reference and so may run
    // only during this call, while the tap handler made inside it copies what it needs.
    auto side = [&](CurrentCurrencyType currency, const char* iconFrame, float iconX, float buttonX, Vec2& worldIcon) {
        RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(iconFrame);
        if (icon) {
            icon->setPosition(iconX, midY);
            bar->addChild(icon.get(), 10);
        }
        // Set even when the icon's frame is missing, so the caller gets a usable position either
        // way.
        worldIcon = bar->convertToWorldSpace(Vec2(iconX, midY));
        // Anchored at the middle of its left edge, the strip starts under the icon's centre and
        // runs right. Depth 9 keeps it behind the icon and button at 10 and the count at 12.
        if (RefPtr<Sprite> pill = Sprite::createWithSpriteFrameName("ProgressBgAtTop.png")) {
            pill->setAnchorPoint({0.0f, 0.5f});
            pill->setPosition(iconX, midY);
            bar->addChild(pill.get(), 9);
        }
        auto addTapped = [this, weakParent, mode, currency](Ref* sender) {
            Node* p = weakParent.get();
            if (!p) return;
            if (currency == kCurrencyGolden)
                addGoldenCoinsCallback(sender, p, mode);
            else
                addSilverCoinsCallback(sender, p, mode);
        };
        // The button is also remembered in a member for its currency, which is how
        // setAddCoinsButtonEnable reaches it later without searching the bar.
        MenuItemSprite* button = UtilityTool::addMenuSprite({.normalImage = "AddPropertyAtTop.png",
                                                             .disabledImage = "AddPropertyDisableAtTop.png",
                                                             .onClick = addTapped,
                                                             .parent = bar.get(),
                                                             .touchDelegate = this,
                                                             .position = Vec2(buttonX, midY),
                                                             .depth = 10,
                                                             .tag = currency == kCurrencyGolden ? 759 : 749});
        (currency == kCurrencyGolden ? _addGoldenCoinsItem : _addSilverCoinsItem) = button;
        RefPtr<Label> count = Label::createWithBMFont(kCoinFont, "0", TextHAlignment::Center);
        // The count is centred slightly past halfway between icon and button: for the golden half
        // 40 + 0.52 * (190 - 40) = 118, for the silver half 318.
        count->setPosition(iconX + 0.52f * (buttonX - iconX), midY);
        bar->addChild(count.get(), 12, currency == kCurrencyGolden ? wallet::kGoldenLabelTag : wallet::kSilverLabelTag);
    };
    // 3.-4. Both currencies, filled with the stored counts.
    side(kCurrencyGolden, "GoldenCoinsIconAtTop.png", layout.goldenIcon, layout.goldenButton, goldenIconPosition);
    side(kCurrencySilver, "SilverCoinsIconAtTop.png", layout.silverIcon, layout.silverButton, silverIconPosition);
    // The labels were created with "0"; this replaces it with the stored counts and sets the
    // matching scale, by the same path that later updates take.
    updateCurrentCoinsElement(UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey), kCurrencyGolden, parent);
    updateCurrentCoinsElement(UtilityTool::readCoinsCount(settings::kSilverCoinsCountKey), kCurrencySilver, parent);
    // Leaves out the star in both modes, and with it the Combo progress.
    if (hideLevelInfo) return bar.get();

    // 5. The level star.
    const float starX = mode == kGameModeCombo ? layout.comboStar : layout.classicStar;
    RefPtr<Node> star = Sprite::createWithSpriteFrameName("StarIconAtTop.png");
    // An empty node stands in for a missing star picture, so the level number still has a parent
    // and the star's tag can still be found.
    if (!star) star = Node::create();
    star->setPosition(starX, midY);
    bar->addChild(star.get(), 12, wallet::kLevelStarTag);
    const std::string level = std::to_string(levelIndex);
    RefPtr<Label> number = Label::createWithBMFont(kLevelFont, level, TextHAlignment::Center);
    number->setPosition(star->getContentSize().width / 2, star->getContentSize().height / 2);
    number->setScale(wallet::levelLabelScale(wallet::countDigits(levelIndex)));
    star->addChild(number.get(), 1, wallet::kLevelNumberTag);
    if (mode != kGameModeCombo) return bar.get();

    // 6. Combo: the level progress beside the star.
    RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName("StarProgressFrame.png");
    // Without the frame picture a width of 170 is assumed. In Combo mode the centre is then at 446
    // + 20 + 85 = 551, and the background, progress and text share it.
    const float barWidth = frame ? frame->getContentSize().width : 170;
    const Vec2 barCentre(starX + 20 + barWidth / 2, midY);
    if (RefPtr<Sprite> back = Sprite::createWithSpriteFrameName("StarProgressBg.png")) {
        back->setPosition(barCentre);
        bar->addChild(back.get(), 9);
    }
    if (frame) {
        frame->setPosition(barCentre);
        bar->addChild(frame.get(), 11, wallet::kLevelProgressFrameTag);
    }
    UserDefault* store = UserDefault::getInstance();
    const GameHooks& hooks = GameHooks::shared();
    // A hook that is not set counts as 0. A target of 0 makes comboLevelPercentage ignore the
    // score and use the fixed percentage instead.
    const int target = hooks.comboLevelTargetSource ? hooks.comboLevelTargetSource() : 0;
    const int fixed = hooks.comboFixedPercentageSource ? hooks.comboFixedPercentageSource() : 0;
    const int percent =
        wallet::comboLevelPercentage(store->getIntegerForKey(settings::kCurrentLevelScoreAtComboKey), target, fixed);
    if (RefPtr<ProgressTimer> progress =
            ProgressTimer::create(Sprite::createWithSpriteFrameName("StarProgressFront.png").get())) {
        // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from its left edge to the
        // right at full height.
        progress->setType(ProgressTimer::Type::Bar);
        progress->setMidpoint(Vec2(0, 0.5f));
        progress->setBarChangeRate(Vec2(1, 0));
        progress->setPercentage(float(percent));
        UtilityTool::handleMaskNode(barCentre, bar.get(), 10, kLevelProgressMaskTag, "StarProgressMask.png",
                                    kScaleSpriteOriginal, false, progress.get(), 1, kLevelProgressTag, false);
    }
    // The text shows the same whole percentage that the progress bar was given, so the two agree.
    RefPtr<Label> text = Label::createWithBMFont(kProgressFont, std::to_string(percent) + "%", TextHAlignment::Center);
    text->setPosition(barCentre);
    bar->addChild(text.get(), 12, kLevelProgressTextTag);
    // 7.
    return bar.get();
}

// Changes only what is shown; storing the count is the caller's job. Without a parent, a bar or a
// label of the right tag it does nothing, so it may be called on screens that have no bar. A
// currency code other than silver updates the golden label.
void GameApp::updateCurrentCoinsElement(int value, CurrentCurrencyType currency, Node* parent) {
    if (!parent) return;
    Node* bar = parent->getChildByTag(wallet::kTopBarTag);
    if (!bar) return;
    const int tag =
        wallet::normaliseCurrency(currency) == kCurrencyGolden ? wallet::kGoldenLabelTag : wallet::kSilverLabelTag;
    if (auto* label = dynamic_cast<Label*>(bar->getChildByTag(tag))) setCoinLabel(label, value);
}

// Reads both counts from the store again, so the new values must have been written before this
// call.
void GameApp::updateTotalCoinsElement(Node* parent) {
    updateCurrentCoinsElement(UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey), kCurrencyGolden, parent);
    updateCurrentCoinsElement(UtilityTool::readCoinsCount(settings::kSilverCoinsCountKey), kCurrencySilver, parent);
}

// Works on the two remembered buttons, which are those of the bar built last, and ignores the
// parent. A button that is gone gives a null pointer, which the cast passes on and the test skips.
void GameApp::setAddCoinsButtonEnable(bool enable, Node* parent) {
    (void)parent;
    for (WeakPtr<Node>* remembered : {&_addGoldenCoinsItem, &_addSilverCoinsItem})
        if (auto* item = dynamic_cast<MenuItem*>(remembered->get())) item->setEnabled(enable);
}

// Loops until no child carries the tag, so several bars under one parent are all removed. Calling
// it without a bar is harmless.
void GameApp::closeTopBarContents(Node* parent) {
    if (!parent) return;
    while (Node* bar = parent->getChildByTag(wallet::kTopBarTag)) bar->removeFromParent();
}

namespace {
// Both "+" buttons end here. The shop hook decides what opens, and the timed note appears only
// when no hook is set.
void openShopOrNote(GameApp* app, Node* parent, CurrentCurrencyType currency, GameModeTypes mode) {
    if (!parent || parent->getChildByTag(wallet::kShopTag)) return;  // one shop at a time
    if (const auto& createShop = GameHooks::shared().createShopLayer) {
        // The hook may return null. Nothing is shown then, not even the note, because the return
        // below is taken either way.
        if (RefPtr<Node> shop = createShop(parent, currency, mode))
            parent->addChild(shop.get(), wallet::kShopDepth, wallet::kShopTag);
        return;
    }
    // No shop in this build yet: say that it is coming.
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    // The note is centred in the visible area: the point is computed in world coordinates and
    // converted to the parent's space. When it ends, its node is handed to
    // actionOverThenRemoveSelf.
    UtilityTool::createNoteDialog(
        {.kind = kNoteDialogTimed,
         .icon = UtilityTool::NoteIcon::Notice,
         .parent = parent,
         .position = parent->convertToNodeSpace(Vec2(vo.x + vs.width / 2, vo.y + vs.height / 2)),
         .text = LocalizedString("ShopComingSoon"),
         .resolutionType = GameApp::_screenResolutionType,
         .onEnd = [app](Node* n) { app->actionOverThenRemoveSelf(n); }});
}
}  // namespace

void GameApp::addGoldenCoinsCallback(Ref* sender, Node* parent, GameModeTypes mode) {
    (void)sender;
    openShopOrNote(this, parent, kCurrencyGolden, mode);
}

void GameApp::addSilverCoinsCallback(Ref* sender, Node* parent, GameModeTypes mode) {
    (void)sender;
    openShopOrNote(this, parent, kCurrencySilver, mode);
}

// The tag is ignored, so each item that reports its touch here gets the same sound.
void GameApp::menuTouchBeginHandle(int tag) {
    (void)tag;
    GameSoundManager::getInstance()->playEffectEx(soundPubSourceGroup[4]);
}
