// The shop dialog: free coins for a share on each configured platform.
#include "screens/ShopScene.h"

#include <algorithm>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "social/ShareRules.h"
#include "social/ShareSocialLayer.h"
#include "social/UtilitySocial.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

constexpr const char* kSheet = "ShopStuffRes.plist";
constexpr const char* kTexture = "ShopStuffRes.pvr.ccz";
constexpr const char* kBonusNotification = "GetBonusSuccess";
constexpr const char* kCountTimer = "updateCoinsAddingAnim";
// Travels in the same Integer as a platform number, so it must stay a value that no platform uses.
constexpr int kFailedShare = -1000;
constexpr uint8_t kDimOpacity = 165;
// Distance between the centres of neighbouring items; names are also shrunk to 95% of it so that
// they do not run into each other.
constexpr float kItemStep = 0.2625f;   // of the dialog's width
constexpr float kTitleHeight = 0.621f;  // of the dialog's height
constexpr float kItemRowHeight = 0.44f;
constexpr float kCoinRowHeight = 0.13f;
constexpr float kResultDelay = 0.3f;
constexpr int kNoteOpacity = 200;

bool chineseDevice() { return GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE; }

// Any value other than golden gets the silver icon.
const char* coinRowIcon(CurrentCurrencyType c) {
    return c == kCurrencyGolden ? "ShopGoldenCoinIcon.png" : "ShopSilverCoinIcon.png";
}

// Puts a modal note in the middle of the dialog. The kind matters to the callers: getBonusCallback
// closes the waiting note by its kind, so the note opened for a share must be kNoteDialogWaiting.
void showShopNote(Node* dialog, const std::string& text, NoteDialogTypeTags kind) {
    if (!dialog) return;
    const Size s = dialog->getContentSize();
    UtilityTool::createNoteDialog({.kind = kind,
                                   .parent = dialog,
                                   .position = Vec2(s.width / 2, s.height / 2),
                                   .text = text,
                                   .resolutionType = GameApp::_screenResolutionType,
                                   .opacity = kNoteOpacity,
                                   .modal = true});
}

}  // namespace

void ShopScene::registerShop() {
    // The hook lets other screens open the shop without including this class. It hands back a null
    // pointer when create refuses a null parent, and the new shop is not yet attached to anything.
    GameHooks::shared().createShopLayer = [](Node* parent, CurrentCurrencyType currency, GameModeTypes mode) {
        return RefPtr<Node>(ShopScene::create(parent, currency, mode).get());
    };
}

RefPtr<ShopScene> ShopScene::create(Node* parent, CurrentCurrencyType currency, GameModeTypes mode) {
    RefPtr<ShopScene> shop = makeRef<ShopScene>();
    if (!shop->init(parent, currency, mode)) return nullptr;
    return shop;
}

bool ShopScene::init(Node* parent, CurrentCurrencyType currency, GameModeTypes mode) {
    // Refused before anything is changed, so a failed create leaves neither the open flag set nor
    // any listeners paused.
    if (!parent) return false;
    // 1.
    GameApp::shared()->_isShopOpen = true;
    _parent = parent;
    // The normalised currency picks the store key, the row's icon and the Chinese title, so all
    // three agree.
    _currency = wallet::normaliseCurrency(currency);
    _mode = mode;
    _resolution = GameApp::_screenResolutionType;
    _coinKey = wallet::coinCountKey(_currency);
    Director* director = Director::getInstance();
    _visibleSize = director->getVisibleSize();
    // Silences the whole tree under the shop. The shop is not a child of parent at this point, so
    // its own buttons are not part of the paused tree. closeShopDialog resumes the same tree.
    director->getEventDispatcher()->pauseEventListenersForTarget(parent, true);
    // 2.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    // 3.
    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, 0), _visibleSize.width, _visibleSize.height);
    // The visible origin is converted into parent's space, but the layer becomes a child of the
    // shop. The two match as long as the shop itself sits at parent's origin.
    dim->setPosition(parent->convertToNodeSpace(director->getVisibleOrigin()));
    dim->runAction(FadeTo::create(0.1f, kDimOpacity));
    addChild(dim.get(), 0);
    RefPtr<Sprite> dialog = Sprite::createWithSpriteFrameName("ShopDialogBg.png");
    // An empty sprite stands in for a missing picture, so _dialog is set in either case and the
    // steps below can add children to it without a check.
    if (!dialog) dialog = Sprite::create();
    dialog->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
    dim->addChild(dialog.get(), 1, shop_tags::kDialog);
    // A plain pointer: the dimming layer owns the dialog, and the shop owns that layer.
    _dialog = dialog.get();
    const Size ds = dialog->getContentSize();
    // 4.
    UtilityTool::addMenuSprite({.normalImage = "CloseDialogButtonAtShop.png",
                                .onClick = [this](Ref* s) { closeShopDialog(s); },
                                .parent = _dialog,
                                .touchDelegate = this,
                                .position = Vec2(ds.width - 24, ds.height - 24),
                                .depth = 5,
                                .tag = shop_tags::kCloseButton});
    // 5.
    std::string title = LocalizedString("ShopTopRightButtonText");
    // On a Chinese device the title names the currency; other languages share one title for both.
    if (chineseDevice())
        title = LocalizedString(_currency == kCurrencyGolden ? "ShopTopRightButtonTextGolden" : "ShopTopRightButtonTextSilver");
    if (MenuItemSprite* tab = UtilityTool::addMenuSprite({.normalImage = "ShopRedButton.png",
                                                          .parent = _dialog,
                                                          .position = Vec2(ds.width / 2, ds.height - 18),
                                                          .depth = 4,
                                                          .touchScale = false,
                                                          .text = title,
                                                          .fontFile = "fonts/ShopMenuText.fnt",
                                                          .tag = shop_tags::kTitleButton})) {
        // The tab is a heading built from a button, so it must not react to touches.
        tab->setEnabled(false);
        if (Node* label = tab->getChildByTag(ui_tags::kMenuButtonLabel)) {
            // Long titles are shrunk to 90% of the tab. On a tab 200 wide the room is 180, so a
            // label 240 wide at scale 1 goes to 0.75; shorter ones keep their scale.
            const float room = tab->getContentSize().width * 0.9f;
            const float w = label->getContentSize().width * label->getScaleX();
            if (w > room) label->setScale(label->getScaleX() * room / w);
        }
    }
    // 6. and 7.
    createShopFreeItems(_dialog);
    addCoinRow();
    // 8.
    if (UserDefault::getInstance()->getBoolForKey(settings::kKTPlayInterstitialKey))
        UtilityTool::checkToDisplayInterstitialByKTPlay("gameshopopen");
    return true;
}

// Creates the label, icon and number without positions; updateYourCoinsContents places them,
// because their layout depends on the width of the number.
void ShopScene::addCoinRow() {
    const Size ds = _dialog->getContentSize();
    RefPtr<Label> label = Label::createWithBMFont("fonts/ShopDefaultFont.fnt", LocalizedString("YourCoinsCount"));
    label->setAnchorPoint({0, 0.5f});
    _dialog->addChild(label.get(), 2, shop_tags::kCoinRowLabel);
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(coinRowIcon(_currency));
    // updateYourCoinsContents gives up when one of the three nodes is missing, so an empty sprite
    // keeps the number working without the picture.
    if (!icon) icon = Sprite::create();
    _dialog->addChild(icon.get(), 2, shop_tags::kCoinRowIcon);
    RefPtr<Label> count = Label::createWithBMFont("fonts/CoinsNumberFont.fnt", "0");
    count->setAnchorPoint({0, 0.5f});
    _dialog->addChild(count.get(), 2, shop_tags::kCoinRowCount);
    (void)ds;
    updateYourCoinsContents(std::to_string(UtilityTool::readCoinsCount(_coinKey)).c_str());
}

// Sets the number and lays the whole row out again. It runs at every counting step in the shop's
// own currency, as a longer number shifts the label and icon too.
void ShopScene::updateYourCoinsContents(const char* countText) {
    auto* label = dynamic_cast<Label*>(_dialog->getChildByTag(shop_tags::kCoinRowLabel));
    Node* icon = _dialog->getChildByTag(shop_tags::kCoinRowIcon);
    auto* count = dynamic_cast<Label*>(_dialog->getChildByTag(shop_tags::kCoinRowCount));
    if (!label || !icon || !count) return;
    count->setString(countText ? countText : "");
    label->setScale(0.95f);
    const int digits = int(count->getString().size());
    // Up to three digits use 0.95; beyond that each digit past the third takes off 0.04, so 5
    // digits give 0.92 and 10 digits 0.72. The floor of 0.1 keeps the scale positive for very long
    // text.
    count->setScale(digits < 4 ? 0.95f : std::max(0.1f, 1.0f - 0.04f * float(digits - 3)));
    const float gap = 8;
    const float lw = label->getContentSize().width * label->getScale();
    const float iw = icon->getContentSize().width * icon->getScale();
    const float cw = count->getContentSize().width * count->getScale();
    const Size ds = _dialog->getContentSize();
    // Centres label, icon and number as one block. With a dialog 600 wide and parts of 200, 40 and
    // 60, the block is 316 wide and starts at 142; the icon's centre lands at 370 and the number
    // starts at 398. The label and number are anchored at their left edge, the icon at its centre,
    // hence the iw / 2.
    float x = (ds.width - (lw + gap + iw + gap + cw)) / 2;
    const float y = ds.height * kCoinRowHeight;
    label->setPosition(x, y);
    x += lw + gap;
    icon->setPosition(x + iw / 2, y);
    x += iw + gap;
    count->setPosition(x, y);
}

std::string ShopScene::shareImageFor(int platform) const {
    // Platforms 2 and 7 get a fixed thumbnail; the others use a picture chosen by language.
    const std::string name = platform == 2 || platform == 7 ? std::string("weixin_ad_thumb.png") : LocalizedString("ShareAppImage");
    // The service reads the picture from the application's files; on the desktop those
    // are the resource folder.
    const std::string found = FileUtils::getInstance()->fullPathForFilename(name);
    return found.empty() ? UtilityTool::getResourceImageByPlatform(name) : found;
}

// Builds the title and one button, name, coin and amount for each item with a known platform, and
// fills _freeItems for the payment later. It does not remove earlier nodes; removeFreeCoinItems
// does that and has to run before a second build on the same dialog.
void ShopScene::createShopFreeItems(Node* dialog) {
    if (!dialog) return;
    UserDefault* store = UserDefault::getInstance();
    // 1.
    const int64_t n = store->getIntegerForKey(settings::kFreeCoinsItemCountKey);
    const std::vector<share_rules::FreeCoinItem> items =
        share_rules::parseFreeCoinItems(store->getStringForKey(settings::kFreeCoinsItemGroupKey), n);
    _freeItems.clear();
    _itemCount = int(items.size());
    // Without items the dialog gets no title picture either, just the coin row.
    if (items.empty()) return;
    const Size ds = dialog->getContentSize();
    // 2.
    if (RefPtr<Sprite> title = Sprite::createWithSpriteFrameName(LocalizedString("ShareToGetBonusTitle"))) {
        title->setPosition(ds.width * 0.5f, ds.height * kTitleHeight);
        dialog->addChild(title.get(), 2, shop_tags::kTitlePicture);
    }
    // 3. Shown items are centred as a row.
    int shown = 0;
    for (const auto& item : items) shown += item.platform >= 0 ? 1 : 0;
    // Half the row's span is taken off the middle. Three items start at 0.2375 of the width and
    // sit at 0.2375, 0.5 and 0.7625; a single item sits at 0.5.
    const float rowStart = ds.width * (0.5f - kItemStep * float(shown - 1) / 2);
    int slot = 0;
    // i counts configured items and gives the tags; slot counts shown ones and gives the place in
    // the row. With platforms 1, -1, 4 the buttons get tags 1000 and 1002 but stand side by side.
    // The tag bases are 100 apart, so the ranges stay separate for up to 100 items.
    for (int i = 0; i < _itemCount; ++i) {
        const share_rules::FreeCoinItem& item = items[size_t(i)];
        const int p = item.platform;
        // Even an unknown code (-1) keeps its two keys, as the configuration wrote them.
        store->setIntegerForKey(settings::shareSocialGetBonusCurrencyKey(p).c_str(), item.currency);
        // displayGetBonusDelay reads the currency and amount back from these keys, so they must be
        // written before a share can be answered.
        store->setIntegerForKey(settings::shareSocialGetBonusCountKey(p).c_str(), item.count);
        if (p < 0) continue;
        const float x = rowStart + float(slot++) * kItemStep * ds.width;
        const float y = ds.height * kItemRowHeight;
        MenuItemSprite* button = UtilityTool::addMenuSprite({.normalImage = UtilityTool::networkIconName(p),
                                                             .onClick = [this, p](Ref* s) { shareToSocialCallback(s, p); },
                                                             .parent = dialog,
                                                             .touchDelegate = this,
                                                             .position = Vec2(x, y),
                                                             .depth = 3,
                                                             .tag = shop_tags::kItemButton + i});
        // The texts are numbered from 1 and the platforms from 0: platform 0 uses "ShareText1".
        RefPtr<Label> name = Label::createWithBMFont("fonts/ShareSocialPlatform.fnt",
                                                     LocalizedString("ShareText" + std::to_string(p + 1)),
                                                     TextHAlignment::Center);
        // The name and the coin line hang below the icon, so a missing button needs an assumed
        // height to keep the column in shape.
        const float iconH = button ? button->getContentSize().height : 80;
        const float nameW = name->getContentSize().width;
        if (nameW > kItemStep * ds.width * 0.95f) name->setScale(kItemStep * ds.width * 0.95f / nameW);
        name->setPosition(x, y - iconH / 2 - 16);
        dialog->addChild(name.get(), 3, shop_tags::kItemName + i);
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(share_rules::freeCoinIconName(item.currency));
        if (!coin) coin = Sprite::create();
        RefPtr<Label> count = Label::createWithBMFont("fonts/LeaderboardScore.fnt", std::to_string(item.count));
        count->setScale(0.897f);
        const float cw = coin->getContentSize().width, nw = count->getContentSize().width * 0.897f;
        // Centres coin and amount under the button. With a coin 40 wide and a number 56 wide the
        // pair takes 100 with its gap of 4: it starts at x - 50, the coin's centre is at x - 30
        // and the number starts at x - 6.
        const float left = x - (cw + 4 + nw) / 2, cy = y - iconH / 2 - 48;
        coin->setPosition(left + cw / 2, cy);
        count->setAnchorPoint({0, 0.5f});
        count->setPosition(left + cw + 4, cy);
        dialog->addChild(coin.get(), 3, shop_tags::kItemCoinIcon + i);
        dialog->addChild(count.get(), 3, shop_tags::kItemCoinCount + i);
        Node* icon = button ? button->getNormalImage() : nullptr;
        // Keeps the picture rather than the button, since the picture is what gets greyed; the
        // button is found again as its parent. The pointer is not owned and is valid only while
        // the button exists.
        _freeItems.push_back({icon, p, i});
        // A platform that has already paid is greyed and disabled from the start, so it cannot be
        // tapped for another bonus.
        if (store->getBoolForKey(settings::shareSocialSuccessKey(p).c_str()) && button) {
            UtilityTool::graySprite(icon);
            button->setEnabled(false);
        }
    }
    // 4.
    store->flush();
}

void ShopScene::removeFreeCoinItems(Node* dialog) {
    if (!dialog) return;
    // Walks the same offsets that createShopFreeItems used for its tags. Items with an unknown
    // platform have no nodes at their offset.
    for (int i = 0; i < _itemCount; ++i)
        for (int base : {shop_tags::kItemButton, shop_tags::kItemName, shop_tags::kItemCoinIcon, shop_tags::kItemCoinCount})
            dialog->removeChildByTag(base + i);
    dialog->removeChildByTag(shop_tags::kTitlePicture);
    // The entries point at pictures that went away with their buttons. Once the list is empty, a
    // late answer finds no item in displayGetBonusDelay and pays nothing.
    _freeItems.clear();
}

void ShopScene::shareToSocialCallback(Ref* sender, int platform) {
    (void)sender;
    showShopNote(_dialog, LocalizedString("WaitWheelConnectingText"), kNoteDialogWaiting);
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Removing first keeps a single observer when a share is started again before the last one was
    // answered; two would handle the same answer twice.
    nc->removeObserver(this, kBonusNotification);
    nc->addObserver(this, [this](Ref* r) { getBonusCallback(r); }, kBonusNotification);
    // The callback is a free function that knows nothing of this shop. The answer comes back
    // through the notification, and onExit removes the observer, so an answer arriving after the
    // shop has closed does not reach it.
    ShareSocialLayer::socialShare(platform, 2, kShareTypeAppForBonus, shareImageFor(platform), shareGetBonusCallback, true);
}

void shareGetBonusCallback(int platform, int status, const std::string& text) {
    (void)text;
    // Nothing is posted for this status, so the waiting note and the observer stay as they are.
    if (status == 100) return;
    // Success and failure use one notification; the number alone tells getBonusCallback which it
    // was.
    const int result = status == 200 ? platform : kFailedShare;
    NotificationCenter::getInstance()->postNotification(kBonusNotification, Integer::create(result).get());
}

// Ends the wait opened by shareToSocialCallback, whatever the result, then shows a failure or goes
// on to the payment after kResultDelay.
void ShopScene::getBonusCallback(Ref* result) {
    UtilityTool::closeNoteDialog(_dialog, kNoteDialogWaiting);
    // One tap is worth one answer: a second notification finds no observer until the next share
    // registers it again.
    NotificationCenter::getInstance()->removeObserver(this, kBonusNotification);
    auto* number = dynamic_cast<Integer*>(result);
    // An object that is not an Integer, or none at all, counts as a failed share.
    if (!number || number->value == kFailedShare) {
        scheduleOnce([this](float dt) { displayFailedNoteDialogDelay(dt); }, kResultDelay, "displayFailedNoteDialogDelay");
        return;
    }
    // An unknown number pays nothing (it would otherwise pay the first platform).
    const int p = UtilityTool::getSelfPlatformID(number->value);
    if (p < 0) return;
    runAction(Sequence::create({DelayTime::create(kResultDelay),
                                CallFuncN::create([this, p](Node* n) { displayGetBonusDelay(n, p); })}));
}

void ShopScene::displayFailedNoteDialogDelay(float) { showShopNote(_dialog, LocalizedString("ShareFailed"), kNoteDialogTimed); }

void ShopScene::displayGetBonusDelay(Node* node, int platform) {
    (void)node;
    // Only platforms currently offered can be paid; this also yields the position used for the
    // coin's tag.
    auto it = std::find_if(_freeItems.begin(), _freeItems.end(), [platform](const FreeItem& e) { return e.platform == platform; });
    if (it == _freeItems.end()) return;
    UserDefault* store = UserDefault::getInstance();
    const std::string paidKey = settings::shareSocialSuccessKey(platform);
    if (store->getBoolForKey(paidKey.c_str())) return;  // each platform pays once
    UtilityTool::graySprite(it->icon);
    // The menu item is the picture's parent. Disabling it here stops further taps at once, without
    // rebuilding the items.
    if (auto* item = dynamic_cast<MenuItem*>(it->icon ? it->icon->getParent() : nullptr)) item->setEnabled(false);
    const CurrentCurrencyType currency = wallet::normaliseCurrency(
        int(store->getIntegerForKey(settings::shareSocialGetBonusCurrencyKey(platform).c_str())));
    const int amount = int(store->getIntegerForKey(settings::shareSocialGetBonusCountKey(platform).c_str()));
    // The mark is written first and goes into the store in the grant's flush.
    store->setBoolForKey(paidKey.c_str(), true);
    // The mark is kept even when nothing is paid. This path never reaches the grant, so it has to
    // flush the mark itself.
    if (amount <= 0) {  // nothing to pay, and nothing to count up
        store->flush();
        return;
    }
    // Set before the animation starts, as the flying coins, their sound, the counting and onExit
    // all use it to tell which total is changing.
    _bonusCurrency = currency;
    const bool golden = currency == kCurrencyGolden;
    showShopNote(_dialog,
                 UtilityTool::formatText(LocalizedString("GetFreeCoinsNote"),
                                         {int64_t(amount), LocalizedString(golden ? "GoldenCoinName" : "SilverCoinName")}),
                 kNoteDialogTimed);
    if (auto* rowIcon = dynamic_cast<Sprite*>(_dialog->getChildByTag(shop_tags::kCoinRowIcon)))
        rowIcon->setSpriteFrame(coinRowIcon(currency));
    Vec2 from(_dialog->getContentSize().width / 2, _dialog->getContentSize().height / 2);
    // Coins start at the paid item's own coin icon, or at the middle of the dialog if that is
    // gone. Both points are in the dialog's coordinates, as is the target.
    if (Node* coin = _dialog->getChildByTag(shop_tags::kItemCoinIcon + it->position)) from = coin->getPosition();
    const share_rules::CoinFlight flight = share_rules::coinFlightFor(currency);
    // The amount reaches displayAddCoinsAnimation through this member, not as an argument, so it
    // must be set before the call.
    _addingAmount = amount;
    displayAddCoinsAnimation(from, flight.coins, flight.duration, wallet::coinCountKey(currency), 0);
}

// Stores the grant first and then plays it back: coins fly to the row while a timer counts the
// shown number up. The display has no part in the payment, so closing the shop halfway loses
// nothing.
void ShopScene::displayAddCoinsAnimation(const Vec2& from, int coinSprites, float duration, const char* key, int step) {
    const int amount = _addingAmount;
    // 1. The grant is stored at once, with the platform's mark in the same flush.
    _countBefore = UtilityTool::readCoinsCount(key);
    // _countBefore was read ahead of the save below, so that it plus the coins counted so far
    // climbs to the new total. Read after the save, it would count the grant twice on screen.
    _addedSoFar = 0;
    UtilityTool::saveCoinsCountToLocalData(amount, key);
    // Also protects the timer's interval further down, which divides by amount.
    if (amount <= 0) return;
    // 2.
    const Vec2 to = coinRowIconCentre();
    const char* frame = _bonusCurrency == kCurrencyGolden ? "ShopGoldenCoinIcon.png" : "ShopSilverCoinIcon.png";
    // Coin k leaves at k * each and flies for 2 * each. With 10 coins in 1 second, one leaves
    // every 0.1 s and flies for 0.2 s, so the last lands at 1.1 s, one interval after the nominal
    // duration.
    const float each = duration / float(std::max(coinSprites, 1));
    for (int k = 0; k < coinSprites; ++k) {
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(frame);
        if (!coin) continue;
        coin->setPosition(from);
        // Hidden until its turn, or all the coins would lie in a pile at the start point.
        coin->setVisible(false);
        coin->setScale(1.3f);
        _dialog->addChild(coin.get(), 1000, shop_tags::kFlyingCoin + k);
        coin->runAction(Sequence::create(
            {DelayTime::create(each * float(k)), Show::create(),
             Spawn::create({MoveTo::create(2 * each, to), ScaleTo::create(2 * each, 1.0f)}),
             CallFuncN::create([this](Node* n) { playSoundThenRemoveSelf(n); })}));
    }
    // 3. and 4.
    _step = step == 0 ? share_rules::coinCountStep(amount, duration) : std::max(step, 1);
    // The interval shrinks as the amount grows: 50 coins ask for a tick every 0.02 s.
    schedule([this](float dt) { updateCoinsAddingAnim(dt); }, 1.0f / float(amount), kCountTimer);
}

// One tick of the count. It returns early while coins are left; the last tick falls through to the
// closing part, which replaces the counted figures with the stored ones and stops the timer.
void ShopScene::updateCoinsAddingAnim(float dt) {
    if (_addedSoFar < _addingAmount) {
        // Capped at the amount: with 48 of 50 added and an increment of 5, the count stops at 50
        // and not 53.
        _addedSoFar = std::min(_addingAmount, _addedSoFar + share_rules::coinCountIncrement(_addingAmount, _step, dt));
        const int shown = wallet::addSaturated(_countBefore, _addedSoFar);
        // The dialog's number belongs to the shop's own currency; a bonus in the other one is
        // counted up in the screen's coin display instead.
        if (_bonusCurrency == _currency) updateYourCoinsContents(std::to_string(shown).c_str());
        GameApp::shared()->updateCurrentCoinsElement(shown, _bonusCurrency, _parent);
        if (_addedSoFar < _addingAmount) return;
    }
    // Read afresh from the store, so the final figure is right even if the total changed while the
    // count ran.
    const int stored = UtilityTool::readCoinsCount(_coinKey);
    updateYourCoinsContents(std::to_string(stored).c_str());
    // Brings back the shop's own icon, which displayGetBonusDelay swapped for that of the bonus
    // currency.
    if (auto* rowIcon = dynamic_cast<Sprite*>(_dialog->getChildByTag(shop_tags::kCoinRowIcon)))
        rowIcon->setSpriteFrame(coinRowIcon(_currency));
    GameApp::shared()->updateCurrentCoinsElement(stored, _currency, _parent);
    // The bonus may be in the other currency, whose display needs its stored total as well.
    GameApp::shared()->updateCurrentCoinsElement(UtilityTool::readCoinsCount(wallet::coinCountKey(_bonusCurrency)),
                                                 _bonusCurrency, _parent);
    unschedule(kCountTimer);
}

// Last step of a coin's flight. The removal may free the coin, so nothing below it may use the
// pointer; the sound depends on _bonusCurrency alone.
void ShopScene::playSoundThenRemoveSelf(Node* coin) {
    if (coin) coin->removeFromParent();
    GameSoundManager::getInstance()->playEffectEx(_bonusCurrency == kCurrencyGolden ? "GoldenCoinsUseFX.caf.OGG"
                                                                                    : "SilverCoinsUseFX.caf.OGG");
}

// The flying coins are children of the dialog just like the icon, so its position can serve as
// their target without conversion. Without an icon the target is the dialog's origin.
Vec2 ShopScene::coinRowIconCentre() const {
    Node* icon = _dialog ? _dialog->getChildByTag(shop_tags::kCoinRowIcon) : nullptr;
    return icon ? icon->getPosition() : Vec2();
}

// Reached from the close button and the item buttons, which name the shop as their touch delegate;
// the tag makes no difference.
void ShopScene::menuTouchBeginHandle(int) { GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG"); }

void ShopScene::closeShopDialog(Ref*) {
    Node* parent = _parent;
    // The parent may hold the last reference, so the shop keeps itself alive until this method
    // ends.
    RefPtr<ShopScene> keep(this);
    removeFromParent();
    // Undoes the pause made in init, after the shop has left the tree. onExit does not do this, so
    // code that takes the shop away by another route has to resume the listeners itself.
    if (parent) Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(parent, true);
}

void ShopScene::onExit() {
    // The observer's function holds a plain pointer to this shop, so it must not outlive the
    // shop's time on screen.
    NotificationCenter::getInstance()->removeObserver(this, kBonusNotification);
    unschedule(kCountTimer);
    // peek can give null where the other methods use shared, so the flag and the coin display are
    // touched only if the application object is still there.
    if (GameApp* app = GameApp::peek()) {
        app->_isShopOpen = false;
        // Whatever was still counting, the bar shows the stored total.
        app->updateCurrentCoinsElement(UtilityTool::readCoinsCount(wallet::coinCountKey(_bonusCurrency)), _bonusCurrency, _parent);
    }
    _freeItems.clear();
    // Releases the sheet loaded in init. The nodes are built from it there, so opening the shop
    // again needs a new ShopScene rather than this one added a second time.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    TextureCache::getInstance()->removeTextureForKey(kTexture);
    Layer::onExit();
}
