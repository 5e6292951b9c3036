// The small props shop of the Classic screen: one prop at a time for coins, opened when a
// prop with an empty stock is tapped.
#include <algorithm>
#include <cstdio>

#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/UtilityWallet.h"
#include "classic/ClassicProps.h"
#include "classic/PlayScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Opens a panel over the frozen board where props are bought one at a time for coins, and closes
// it again. displayPropsBuy builds a top bar, one row per prop and a Done button; each buy button
// leads to addPowerItemCallback, which stores the purchase first and then lets coins fly as a
// show. The figure on the top bar therefore lags behind the store: _shopShownCoins holds what is
// displayed and reduceCurrentCoinsCount brings it down coin by coin. The panel's tag marks the
// shop as open, and shopDoneCallback clears it and releases the hold on the board.
constexpr int kShopPanelZ = 6100;
constexpr int kShopPanelOpacity = 150;
// Caps the coins of one purchase and sets the range of tags that shopDoneCallback clears, so the
// two must stay equal.
constexpr int kShopCoinCount = 40;  // tags kept for flying coins
constexpr float kRowHeight = 134;

const char* coinFrame(CurrentCurrencyType currency, bool small) {
    if (currency == kCurrencyGolden) return small ? "SmallGoldenCoinsIconAtVelmora.png" : "GoldenCoinsIconAtVelmora.png";
    return small ? "SmallSilverCoinsIconAtVelmora.png" : "SilverCoinsIconAtVelmora.png";
}

// Shrinks a text that is too wide and never enlarges one: 300 wide with 270 allowed gives scale
// 0.9. The content size stays unscaled, so callers that need the real width must multiply by the
// scale.
RefPtr<Label> fitLabel(const char* font, const std::string& text, float maxWidth, TextHAlignment align) {
    RefPtr<Label> label = Label::createWithBMFont(font, text, align);
    const float w = label->getContentSize().width;
    if (w > maxWidth && maxWidth > 0) label->setScale(maxWidth / w);
    return label;
}

}  // namespace

void PlayScene::displayPropsBuy() {
    if (_boardLayer->getChildByTag(kPropsShopPanelTag)) return;  // one shop at a time
    // The hold lasts as long as the shop is open and is given back in shopDoneCallback, so a new
    // way of closing the panel has to release it too.
    setFrozenCurrentScene(true);
    RefPtr<LayerColor> panel =
        LayerColor::create(Color4B(0, 0, 0, kShopPanelOpacity), _visibleSize.width, _visibleSize.height);
    panel->setOpacity(0);
    // FadeTo stops at the dimming value of 150; FadeIn would go on to full black.
    panel->runAction(FadeTo::create(0.3f, kShopPanelOpacity));
    _boardLayer->addChild(panel.get(), kShopPanelZ, kPropsShopPanelTag);
    // The back key presses the Done button, so both ways out run the same closing code. The panel
    // is looked up by tag at that moment, and once the shop is closing the lookup finds nothing.
    UtilityTool::setBackKeyHandler(panel.get(), [this] {
        if (Node* shop = _boardLayer->getChildByTag(kPropsShopPanelTag))
            UtilityTool::pressMenuButton(shop->getChildByTag(kPropsShopDialogTag), kPropsShopDoneTag);
    });

    // The coins the player has, in a top bar of the shop's own.
    GameApp* app = GameApp::shared();
    Vec2 goldenIcon, silverIcon;
    app->createTopBarContents(panel.get(), _visibleSize, goldenIcon, silverIcon, _currentLevel, kGameModeClassic, true);
    // The icon positions come back through the reference arguments and are converted to the
    // panel's space, because the flying coins are children of the panel.
    _shopCoinIconPos[kCurrencyGolden] = panel->convertToNodeSpace(goldenIcon);
    _shopCoinIconPos[kCurrencySilver] = panel->convertToNodeSpace(silverIcon);
    // The displayed figures start equal to the stored ones and drift apart only while coins fly.
    _shopShownCoins[kCurrencyGolden] = UtilityTool::readCoinsCount(wallet::coinCountKey(kCurrencyGolden));
    _shopShownCoins[kCurrencySilver] = UtilityTool::readCoinsCount(wallet::coinCountKey(kCurrencySilver));

    // The height is 3 * 134 + 230 = 632: three rows, with the rest for the title above and the
    // Done button below. A different number of props needs a different factor here.
    const Size dialogSize(std::min(600.0f, _visibleSize.width - 20), 3 * kRowHeight + 230);
    RefPtr<Node> dialog = Scale9Sprite::createWithSpriteFrameName("ScalableFrameBg.png", Rect(40, 40, 40, 40));
    if (!dialog) dialog = Node::create();
    dialog->setContentSize(dialogSize);
    dialog->setAnchorPoint({0.5f, 0.5f});
    // Centred, but lowered if needed to keep 100 clear at the top for the coin bar. On a height of
    // 960 the centre is 480; on 800 it is 800 - 100 - 316 = 384 instead of 400.
    dialog->setPosition(_visibleSize.width / 2, std::min(_visibleSize.height / 2, _visibleSize.height - 100 - dialogSize.height / 2));
    panel->addChild(dialog.get(), 1, kPropsShopDialogTag);

    RefPtr<Label> title = fitLabel("fonts/ShowcaseTitleText.fnt", LocalizedString("VelmoraShopTitle"),
                                   dialogSize.width - 160, TextHAlignment::Center);
    title->setPosition(dialogSize.width / 2, dialogSize.height - 44);
    dialog->addChild(title.get(), 2);
    // Uses the scaled width, so the stars stay beside a title that was shrunk. A title drawn 400
    // wide in a dialog of 600 puts them 240 from the middle, at 60 and 540.
    const float titleHalf = title->getContentSize().width * title->getScaleX() / 2;
    for (int side = 0; side < 2; ++side) {
        if (RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("DialogTopStarAtVelmora.png")) {
            star->setPosition(dialogSize.width / 2 + (side == 0 ? -1.0f : 1.0f) * (titleHalf + 40), dialogSize.height - 44);
            dialog->addChild(star.get(), 2);
        }
    }

    for (int type = 0; type < classic::kClassicPropsCount; ++type) {
        const classic::PropsPrice& price = classic::kClassicPropsPrices[type];
        RefPtr<Sprite> row = Sprite::createWithSpriteFrameName("BonusItemBgAtVelmora.png");
        if (!row) {
            row = Sprite::create();
            row->setContentSize(Size(540, 124));
        }
        // Rows run downwards from the title. At height 632 their centres are 465, 331 and 197, so
        // the last one ends at 130, above the Done button at 62.
        const float rowY = dialogSize.height - 100 - kRowHeight / 2 - type * kRowHeight;
        row->setPosition(dialogSize.width / 2, rowY);
        // Narrow screens shrink the whole row: a dialog 460 wide leaves 430 for a row of 540,
        // about 0.8. Everything inside is placed in the row's unscaled size and shrinks with it.
        const float rowScale = std::min(1.0f, (dialogSize.width - 30) / row->getContentSize().width);
        row->setScale(rowScale);
        dialog->addChild(row.get(), 1, kPropsShopItemTagBase + type);
        const Size rs = row->getContentSize();
        char name[40];
        // The numbers in the picture names and in the text keys below count from 1, types from 0.
        std::snprintf(name, sizeof name, "Prop%dIconInShop.png", type + 1);
        if (RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(name)) {
            icon->setPosition(62, rs.height / 2);
            row->addChild(icon.get(), 1);
        }
        std::snprintf(name, sizeof name, "ClassicPropsName%d", type + 1);
        RefPtr<Label> propName = fitLabel("fonts/ShowcasePowersText.fnt", LocalizedString(name), 220, TextHAlignment::Left);
        propName->setColor(Color3B(255, 255, 255));
        propName->setAnchorPoint({0.0f, 0.5f});
        propName->setPosition(120, rs.height - 32);
        row->addChild(propName.get(), 1);
        std::snprintf(name, sizeof name, "ClassicPropsDescription%d", type + 1);
        RefPtr<Label> description =
            fitLabel("fonts/ClassicBonusDescription.fnt", LocalizedString(name), 270, TextHAlignment::Left);
        description->setAnchorPoint({0.0f, 0.5f});
        description->setPosition(120, rs.height / 2 - 14);
        row->addChild(description.get(), 1);
        // The price.
        if (RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(coinFrame(price.currency, true))) {
            coin->setPosition(rs.width - 150, rs.height - 32);
            row->addChild(coin.get(), 1);
        }
        RefPtr<Label> priceLabel =
            Label::createWithBMFont("fonts/ShowcasePowersText.fnt", std::to_string(price.price), TextHAlignment::Left);
        priceLabel->setAnchorPoint({0.0f, 0.5f});
        priceLabel->setPosition(rs.width - 128, rs.height - 32);
        priceLabel->setScale(0.8f);
        row->addChild(priceLabel.get(), 1);
        // The stock in a red circle on the picture.
        RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName("RedCircleAtVelmora.png");
        if (!circle) circle = Sprite::create();
        circle->setPosition(92, rs.height - 26);
        row->addChild(circle.get(), 2);
        RefPtr<Label> stock = Label::createWithSystemFont("0", "Helvetica-Bold", 16.0f * _resolutionScale);
        stock->setAnchorPoint({0.5f, 0.5f});
        stock->setPosition(circle->getContentSize().width / 2, circle->getContentSize().height / 2);
        circle->addChild(stock.get(), 1);
        updateCurrentPowerItemCount(classic::readPropsStock(type), stock.get());
        const Vec2 buyAt(rs.width - 70, rs.height / 2 - 16);
        // The middle of the prop's picture, where bought coins land. Going through world space
        // takes in the row's scale and the dialog's offset, so this has to follow the row being
        // placed and added.
        const Vec2 target = panel->convertToNodeSpace(row->convertToWorldSpace(Vec2(62, rs.height / 2)));
        // The button's callback can hold the label only weakly; if the label is gone, the cast
        // gives null and updateCurrentPowerItemCount skips it.
        WeakPtr<Node> weakStock(stock.get());
        auto buyTapped = [this, type, weakStock, target](Ref* ref) {
            addPowerItemCallback(ref, type, dynamic_cast<Label*>(weakStock.get()), target);
        };
        UtilityTool::addMenuSprite({.normalImage = "AddBonusButtonAtVelmora.png",
                                    .onClick = buyTapped,
                                    .parent = row.get(),
                                    .touchDelegate = this,
                                    .position = buyAt,
                                    .depth = 2,
                                    .tag = kPropsShopBuyTag});
    }

    UtilityTool::addMenuSprite({.normalImage = "DoneButtonWithLightAtClassic.png",
                                .onClick = [this](Ref* ref) { shopDoneCallback(ref); },
                                .parent = dialog.get(),
                                .touchDelegate = this,
                                .position = Vec2(dialogSize.width / 2, 62),
                                .depth = 2,
                                .text = LocalizedString("WheelDoneMenuText"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textScale = 0.98f,
                                .tag = kPropsShopDoneTag});
}

// A negative count is shown as 0.
void PlayScene::updateCurrentPowerItemCount(int count, Label* label) {
    if (!label) return;
    label->setString(std::to_string(std::max(0, count)));
    label->setScale(classic::propsCountLabelScale(count));
}

// Buys one prop. The order matters: check the balance, store the coins and the stock, refresh both
// count labels, and only then start the animation, so closing the shop halfway through the flight
// changes nothing that was bought.
void PlayScene::addPowerItemCallback(Ref* ref, int type, Label* countLabel, const Vec2& point) {
    (void)ref;
    if (!classic::isClassicPropsType(type)) return;
    Node* panel = _boardLayer->getChildByTag(kPropsShopPanelTag);
    // The panel loses its tag as soon as Done is pressed, so a late tap on a buy button spends
    // nothing.
    if (!panel) return;
    const classic::PropsPrice& price = classic::kClassicPropsPrices[type];
    const char* coinKey = wallet::coinCountKey(price.currency);
    UserDefault* store = UserDefault::getInstance();
    const int balance = UtilityTool::readCoinsCount(coinKey);
    // A balance equal to the price is enough and leaves zero.
    if (balance < price.price) {
        // Too few coins: the coin shop of that currency, and nothing is spent.
        if (price.currency == kCurrencyGolden)
            GameApp::shared()->addGoldenCoinsCallback(nullptr, this, kGameModeClassic);
        else
            GameApp::shared()->addSilverCoinsCallback(nullptr, this, kGameModeClassic);
        store->flush();
        return;
    }
    // The coins and the prop are stored together, in one flush.
    const int stock = wallet::addSaturated(classic::readPropsStock(type), 1);
    // The coin count is stored as an encoded string while the stock is a plain integer, so each
    // key has to be written with its own setter.
    store->setStringForKey(coinKey, coins::encodeCoinCount(balance - price.price));
    store->setIntegerForKey(classic::propsStockKey(type), stock);
    store->flush();
    updateCurrentPowerItemCount(stock, countLabel);
    updatePropsLabelCount(type);

    const bool golden = price.currency == kCurrencyGolden;
    // Silver coins leave and fly twice as fast as golden ones. Coin number 5 starts after 1.0
    // seconds for gold and 0.5 for silver, and flies for 0.3 or 0.15 seconds.
    const float pace = golden ? 1.0f : 0.5f;
    const int coinsFlying = std::min(kShopCoinCount, classic::flyingCoinsCount(price));
    const int currency = price.currency;
    for (int i = 0; i < coinsFlying; ++i) {
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(coinFrame(price.currency, false));
        if (!coin) coin = Sprite::create();
        coin->setPosition(_shopCoinIconPos[static_cast<size_t>(price.currency)]);
        // Hidden until its delay is over, or the waiting coins would lie in a pile on the icon.
        coin->setVisible(false);
        panel->addChild(coin.get(), 10, kPropsShopCoinTagBase + i);
        // The figure drops as the coin leaves the icon, not when it lands, because the call stands
        // before the move.
        coin->runAction(Sequence::create(DelayTime::create(0.2f * static_cast<float>(i) * pace), Show::create(),
                                         CallFuncN::create([this, currency](Node* n) { reduceCurrentCoinsCount(n, currency); }),
                                         MoveTo::create(0.3f * pace, point), RemoveSelf::create()));
    }
    // Figures still to come down when no coin flies.
    if (coinsFlying == 0) {
        _shopShownCoins[static_cast<size_t>(price.currency)] = balance - price.price;
        GameApp::shared()->updateCurrentCoinsElement(balance - price.price, price.currency, panel);
    }
}

// Runs once for each coin that leaves. The store already holds the final balance, so it serves as
// the floor for the displayed figure.
void PlayScene::reduceCurrentCoinsCount(Node* node, int currency) {
    (void)node;
    const CurrentCurrencyType c = wallet::normaliseCurrency(currency);
    Node* panel = _boardLayer->getChildByTag(kPropsShopPanelTag);
    const int stored = UtilityTool::readCoinsCount(wallet::coinCountKey(c));
    int& shown = _shopShownCoins[static_cast<size_t>(c)];
    // A golden coin stands for 1 and a silver one for 100. With 1250 shown and 900 stored, silver
    // coins give 1150, 1050, 950 and then 900, the last step being cut short by the floor.
    shown = std::max(stored, shown - (c == kCurrencyGolden ? 1 : 100));
    if (panel) GameApp::shared()->updateCurrentCoinsElement(shown, c, panel);
    GameSoundManager::getInstance()->playEffectEx(c == kCurrencyGolden ? "GoldenCoinsUseFX.caf.OGG"
                                                                       : "SilverCoinsUseFX.caf.OGG");
}

void PlayScene::shopDoneCallback(Ref* ref) {
    (void)ref;
    Node* panel = _boardLayer->getChildByTag(kPropsShopPanelTag);
    // A second press during the fade finds no tagged panel and ends here, so the hold is released
    // once.
    if (!panel) return;
    RefPtr<Node> keep(panel);
    // Removing a coin also stops its sequence, so it no longer lowers the figure or plays its
    // sound.
    for (int i = 0; i < kShopCoinCount; ++i) panel->removeChildByTag(kPropsShopCoinTagBase + i);
    panel->removeChildByTag(kPropsShopDialogTag);
    GameApp::shared()->closeTopBarContents(panel);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("TopBarPubRes.plist");
    // If the shop is closed within its first 0.3 seconds, the opening fade is still running and
    // would work against the fade out.
    panel->stopAllActions();
    panel->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
    panel->setTag(-1);  // gone from the screen's view; a new shop may open meanwhile
    // Comes after the panel has lost its tag, so the shop already counts as closed when the board
    // is released. On a level that has ended, only the menus return.
    setFrozenCurrentScene(false);
    for (int type = 0; type < classic::kClassicPropsCount; ++type) {
        _isBonusArmed[static_cast<size_t>(type)] = false;
        updatePropsLabelCount(type);
    }
}
