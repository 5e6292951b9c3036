/*
 * Shows a dialog that offers a small set of game items at a reduced price over a Classic or Combo
 * game, then lets the game go on. init chooses the group and its items through reward_offer before
 * buildDialog runs, because the items, prices and badge are drawn from _group, _mode and _items.
 * The buy button puts up a timed note; the close button hands control back, by way of GameApp in
 * Combo and through the host in Classic. registerRewardOffer places the creation of the layer and
 * the check whether it is wanted in SceneDirectory.
 */
#include "screens/RewardOffLayer.h"

#include "app/GameApp.h"
#include "app/SceneDirectory.h"
#include "app/UtilityWallet.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {
constexpr const char* kSheet = "RewardOffRes.plist";
constexpr const char* kTexture = "RewardOffRes.pvr.ccz";
// The music volume while the offer is open, then the ones set on closing in each mode. The earlier
// volume isn't saved, so closing sets these whatever it was before.
constexpr float kOpenVolume = 0.05f;
constexpr float kComboVolume = 0.235f;
constexpr float kClassicVolume = 0.3f;

bool chineseDevice() {
    auto* app = dynamic_cast<GameApp*>(Application::getInstance());
    return app && app->getCurrentLanguage() == LanguageType::CHINESE;
}

RefPtr<Label> bmLabel(const char* font, const std::string& text) { return Label::createWithBMFont(font, text); }
}  // namespace

RefPtr<RewardOffLayer> RewardOffLayer::createLayer(Node* parent, GameModeTypes mode, int level) {
    auto layer = makeRef<RewardOffLayer>();
    if (!layer->init(parent, mode, level)) return nullptr;
    return layer;
}

bool RewardOffLayer::init(Node* parent, GameModeTypes mode, int level) {
    if (!Layer::init()) return false;
    // Comes after the base init, so a failed creation leaves the music volume as it was.
    GameSoundManager::getInstance()->setBackgroundMusicVolumn(kOpenVolume);
    _resolution = GameApp::_screenResolutionType;
    _mode = mode;
    _level = level;
    // Done before buildDialog, which looks up its pictures by frame name; releaseHost in
    // closeRewardOffLayer is the other half.
    attachToHost(parent, kSheet, kTexture);
    // A roll from 1 to 100: a remainder of 0 gives 1 and 99 gives 100.
    const int r = int(engine::arc4random() % 100) + 1;
    _group = reward_offer::chooseGroup(reward_offer::storedGroups(mode), level, r);
    _items = reward_offer::shownItems(reward_offer::storedStartIndex(mode), reward_offer::storedSlots(_group, mode));
    buildDialog();
    return true;
}

void RewardOffLayer::buildDialog() {
    addChild(LayerColor::create(Color4B(0, 0, 0, 180), _visibleSize.width, _visibleSize.height).get(), 0);
    RefPtr<Sprite> box = overlay::frameSprite("DiscountGreenBg.png");
    box->setPosition(Vec2(_visibleSize.width / 2, _visibleSize.height / 2));
    addChild(box.get(), 1);
    _dialog = box.get();
    const Size bs = box->getContentSize();

    RefPtr<Label> title = bmLabel("fonts/ShopDefaultFont.fnt", LocalizedString("RewardOffTitle"));
    title->setPosition(Vec2(bs.width / 2, bs.height * 0.9f));
    box->addChild(title.get(), 2);
    addItems(box.get());
    addPrices(box.get());
    addBadge(box.get());

    UtilityTool::addMenuSprite({.normalImage = "BuyPropButtonInDiscount.png",
                                .onClick = [this](Ref* s) { buyRewardOffProps(s); },
                                .parent = box.get(),
                                .touchDelegate = this,
                                .position = Vec2(bs.width / 2, bs.height * 0.12f),
                                .depth = 3,
                                .text = LocalizedString("RewardOffBuy"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textOffset = Vec2(0, 2),
                                .tag = kBuyTag});
    UtilityTool::addMenuSprite({.normalImage = "CloseDialogButtonAtRewardOffer.png",
                                .onClick = [this](Ref* s) { closeRewardOffLayer(s); },
                                .parent = box.get(),
                                .touchDelegate = this,
                                .position = Vec2(bs.width * 0.94f, bs.height * 0.94f),
                                .depth = 3,
                                .tag = kCloseTag});

    // The children are already in place, so the whole box grows as one. It passes full size
    // slightly and settles within 0.3 s, and only then come the stars and the sound.
    box->setScale(0.1f);
    box->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)),
                                    CallFunc::create([this] { presentGameOverDialog(); })));
}

void RewardOffLayer::addItems(Node* box) {
    const Size bs = box->getContentSize();
    const int n = int(_items.size());
    for (int i = 0; i < n; ++i) {
        const bool big = n == 1;
        // Shares of the box width: one item sits at 0.5, two at 0.3 and 0.7, three at 0.2, 0.5 and
        // 0.8. The row has room for three, as a fourth would land at 1.1, outside the box. An
        // empty list draws nothing.
        const float fx = big ? 0.5f : (n == 2 ? 0.3f + 0.4f * i : 0.2f + 0.3f * i);
        RefPtr<Sprite> bg = overlay::frameSprite(big ? "DiscountPropsShowcaseBigBg.png" : "DiscountPropsShowcaseSmallBg.png");
        bg->setPosition(Vec2(bs.width * fx, bs.height * 0.6f));
        box->addChild(bg.get(), 2, kItemTagBase + i);
        const Size gs = bg->getContentSize();
        // Depth decides what covers what inside a card, not the order of adding: picture 1, mask
        // 2, count 3.
        RefPtr<Sprite> mask = overlay::frameSprite(big ? "DiscountPropsShowcaseBigBgMask.png" : "DiscountPropsShowcaseSmallBgMask.png");
        mask->setPosition(Vec2(gs.width / 2, gs.height / 2));
        bg->addChild(mask.get(), 2);
        // The picture is found by the number of the item's type, so type 2 takes
        // RewardOfferProps2.png; renumbering the types would change the pictures.
        RefPtr<Sprite> picture =
            overlay::frameSprite(UtilityTool::formatText("RewardOfferProps%d.png", {int64_t(_items[i].type)}));
        picture->setPosition(Vec2(gs.width / 2, gs.height * 0.55f));
        bg->addChild(picture.get(), 1);
        RefPtr<Sprite> countBg = overlay::frameSprite("DiscountPropsCountBg.png");
        countBg->setPosition(Vec2(gs.width / 2, gs.height * 0.1f));
        bg->addChild(countBg.get(), 3);
        const Size cs = countBg->getContentSize();
        RefPtr<Sprite> prefix = overlay::frameSprite("PropsCountPrefix.png");
        prefix->setPosition(Vec2(cs.width * 0.3f, cs.height / 2));
        countBg->addChild(prefix.get(), 1);
        RefPtr<Label> count = bmLabel("fonts/RewardOffPropsCountFont.fnt", UtilityTool::formatText("%d", {int64_t(_items[i].count)}));
        count->setPosition(Vec2(cs.width * 0.6f, cs.height / 2));
        countBg->addChild(count.get(), 1);
    }
}

void RewardOffLayer::addPrices(Node* box) {
    const Size bs = box->getContentSize();
    const reward_offer::GroupPricing pricing = reward_offer::groupPricing(_group, _mode);
    RefPtr<Sprite> line = overlay::frameSprite("DiscountPropsLineBg.png");
    line->setPosition(Vec2(bs.width / 2, bs.height * 0.3f));
    box->addChild(line.get(), 2);
    RefPtr<Label> price = bmLabel("fonts/RewardOffPropsPriceFont.fnt",
                                  reward_offer::formatPrice(LocalizedString("CoinsPriceText"), pricing.price));
    price->setPosition(Vec2(bs.width * 0.35f, bs.height * 0.3f));
    box->addChild(price.get(), 3, kPriceTag);
    // The former price is worked out from the price and the saving, so a changed price moves both
    // labels.
    const double former = reward_offer::formerPrice(pricing.price, pricing.save);
    RefPtr<Label> instead = bmLabel("fonts/RewardOffPropsInsteadFont.fnt",
                                    reward_offer::formatPrice(LocalizedString("InsteadOfPrice"), former));
    instead->setPosition(Vec2(bs.width * 0.7f, bs.height * 0.3f));
    box->addChild(instead.get(), 3, kFormerPriceTag);
    RefPtr<Sprite> strike = overlay::frameSprite("InsteadOfPriceLine.png");
    strike->setPosition(instead->getPosition());
    const float sw = strike->getContentSize().width;
    // Stretches the line to the width of the text it crosses: a picture 50 wide over a label 120
    // wide gets 2.4. A picture without width is left alone, which avoids dividing by zero.
    if (sw > 0) strike->setScaleX(instead->getContentSize().width / sw);
    box->addChild(strike.get(), 4);
}

void RewardOffLayer::addBadge(Node* box) {
    const Size bs = box->getContentSize();
    RefPtr<Sprite> badge = overlay::frameSprite("discountMenuBg.png");
    badge->setPosition(Vec2(bs.width * 0.12f, bs.height * 0.88f));
    box->addChild(badge.get(), 5, kBadgeTag);
    const Size gs = badge->getContentSize();
    if (chineseDevice()) {
        const auto number = reward_offer::badgeNumber(reward_offer::groupPricing(_group, _mode).save);
        // A saving with no badge number becomes an empty name, so it meets the same test as a
        // missing picture. A number of 7 asks for 7zhe.png.
        const std::string frame = number ? UtilityTool::formatText("%dzhe.png", {int64_t(*number)}) : std::string();
        if (frame.empty() || !overlay::hasFrame(frame)) return;  // no picture for this saving: a plain badge
        RefPtr<Sprite> zhe = overlay::frameSprite(frame);
        zhe->setPosition(Vec2(gs.width / 2, gs.height / 2));
        badge->addChild(zhe.get(), 1);
        return;
    }
    RefPtr<Sprite> icon = overlay::frameSprite("DiscountSmallIcon_EN.png");
    icon->setPosition(Vec2(gs.width / 2, gs.height * 0.6f));
    badge->addChild(icon.get(), 1);
    // The English badge always reads the same, whatever the group saves.
    RefPtr<Label> text = bmLabel("fonts/ShopDefaultFont.fnt", "30%");
    text->setPosition(Vec2(gs.width / 2, gs.height * 0.35f));
    badge->addChild(text.get(), 2);
}

// Runs as the last step of the opening animation. The stars are centred at 0.6 of the height,
// level with the item cards.
void RewardOffLayer::presentGameOverDialog() {
    Node* box = _dialog.get();
    if (!box) return;
    const Size bs = box->getContentSize();
    UtilityTool::createExplodedColorfulStar(box, Vec2(bs.width / 2, bs.height * 0.6f), bs.width * 0.4f, 10, nullptr, 8, 12);
    GameSoundManager::getInstance()->playEffectEx("NewMessageFX.caf.OGG", false, 1.0f, 0.0f, 0.35f);
}

void RewardOffLayer::buyRewardOffProps(Ref* sender) {
    (void)sender;
    // The note gets this layer as its parent and _closing stays as it was, so the offer itself
    // remains open. onEnd captures nothing and so doesn't depend on this layer.
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = this,
                                   .position = Vec2(_visibleSize.width / 2, _visibleSize.height / 2),
                                   .text = LocalizedString("ContactAppStore"),
                                   .resolutionType = _resolution,
                                   .opacity = 255,
                                   .duration = 1.8f,
                                   .onEnd = [](Node* n) { GameApp::shared()->actionOverThenRemoveSelf(n); }});
}

void RewardOffLayer::closeRewardOffLayer(Ref* sender) {
    (void)sender;
    // A second tap would otherwise continue the game twice.
    if (_closing) return;
    _closing = true;
    // Holds a reference until the function returns: should the steps below drop the last other
    // one, _mode, _level and removeFromParent are still needed.
    RefPtr<RewardOffLayer> keep(this);
    releaseHost();
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (_mode == kGameModeCombo) {
        GameApp::shared()->checkToEnterNextGameScene(kComboSceneRewardOffer, _level);
        sound->setBackgroundMusicVolumn(kComboVolume);
    } else {
        // A host that doesn't implement PublicSceneProtocol isn't told to continue, but the volume
        // and the removal still follow.
        if (auto* screen = dynamic_cast<PublicSceneProtocol*>(host())) screen->continueNextStage(true, false);
        sound->setBackgroundMusicVolumn(kClassicVolume);
    }
    removeFromParent();
}

void RewardOffLayer::handlePropsGroupAdd(GamePropsTypes type, int count, int) {
    // The test comes before the cast, because a negative count such as -1 would turn into a huge
    // unsigned number.
    if (count > 0) GameApp::shared()->addGameProps(type, (unsigned long)count);
}

void RewardOffLayer::handleCoinsAnimationAdd(CurrentCurrencyType currency, int count, int) {
    // Zero and negative counts are dropped before the cast here too; the currency then decides
    // which stored balance is updated.
    if (count <= 0) return;
    updateLocalCoinsData(wallet::coinCountKey(currency), (unsigned long)count, currency);
}

void registerRewardOffer() {
    SceneDirectory& screens = SceneDirectory::shared();
    // Only the number of kGameModeClassic means Classic; any other becomes Combo. Both hooks map
    // it the same way, so the check and the layer agree on the mode.
    screens.rewardOfferLayer = [](Node* host, int mode, int level) -> RefPtr<Node> {
        return RewardOffLayer::createLayer(host, mode == kGameModeClassic ? kGameModeClassic : kGameModeCombo, level);
    };
    screens.rewardOfferWanted = [](int mode) {
        return RewardOffLayer::isCheckToDisplayRewardOfferLayer(mode == kGameModeClassic ? kGameModeClassic : kGameModeCombo);
    };
}
