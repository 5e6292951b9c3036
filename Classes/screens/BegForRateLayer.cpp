/*
 * Shows a dialog over a dimmed screen that asks the player to rate the game, then thanks the
 * player and pays a bonus if one is configured. The dimming layer is the parent of the dialog, the
 * star and the buttons. Tapping the rate button opens the rating page and starts a timer; when
 * that fires, the answer step adds the coins, changes the message and swaps both buttons for a
 * single closing one. Two flags keep the tap and the answer from taking effect twice.
 */
#include "screens/BegForRateLayer.h"

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace rate_prompt {

// Only type 1 with a positive amount pays. Type 1, currency 0, amount 50 gives 50 silver; currency
// 2 gives 50 golden, as every non-zero value counts as golden; amount 0 gives nothing.
std::optional<Bonus> configuredBonus(int type, int currency, int amount) {
    if (type != 1 || amount <= 0) return std::nullopt;
    return Bonus{currency != 0 ? kCurrencyGolden : kCurrencySilver, amount};
}

}  // namespace rate_prompt

namespace {
constexpr const char* kSheet = "QQDRes.plist";
constexpr const char* kTexture = "QQDRes.pvr.ccz";
constexpr const char* kButtonFont = "DialogButtonFont.fnt";
bool isPad() { return GameApp::_screenResolutionType == kScreenResolutionPad; }
}  // namespace

RefPtr<BegForRateLayer> BegForRateLayer::createLayer(Node* host) {
    auto layer = makeRef<BegForRateLayer>();
    if (!layer->initWithHost(host)) return nullptr;
    return layer;
}

bool BegForRateLayer::initWithHost(Node* host) {
    if (!Layer::init()) return false;
    _resolution = GameApp::_screenResolutionType;
    attachToHost(host, kSheet, kTexture);
    createBegForRateLayerBg();
    return true;
}

void BegForRateLayer::createBegForRateLayerBg() {
    RefPtr<LayerColor> shade = LayerColor::create(Color4B(0, 0, 0, 216), _visibleSize.width, _visibleSize.height);
    addChild(shade.get(), 1, kShadeTag);
    // Kept for addButton(), rateAppCall() and handleResponseMessage(), which all test it for null
    // before use.
    _shade = shade.get();
    const Vec2 centre(_visibleSize.width / 2, _visibleSize.height / 2);

    RefPtr<Sprite> dialog = overlay::frameSprite("BegForRateBg.png");
    dialog->setPosition(centre);
    shade->addChild(dialog.get(), 9);
    const Size ds = dialog->getContentSize();
    // The text is centred in a box of 0.8 of the dialog's width and height, which leaves a tenth
    // free on each side.
    RefPtr<Label> message = Label::createWithSystemFont(
        UserDefault::getInstance()->getStringForKey(settings::kTipRateMessageKey), "Helvetica-Bold", isPad() ? 54.0f : 27.0f,
        Size(ds.width * 0.8f, ds.height * 0.8f), TextHAlignment::Center, TextVAlignment::Center);
    message->setTextColor(Color4B(13, 52, 56, 255));
    message->setPosition(Vec2(ds.width / 2, ds.height / 2));
    dialog->addChild(message.get(), 1);
    _messageLabel = message.get();

    RefPtr<Sprite> star = overlay::frameSprite("BegForRateStar.png");
    star->setPosition(Vec2(_visibleSize.width * 0.47f, centre.y + 0.8f * ds.height));
    // The star grows from nothing, first stretched tall (1.125 by 1.5), then squashed wide (1.5 by
    // 0.975), and settles at 1.1 both ways after about 0.83 s.
    star->setScale(0);
    star->runAction(Sequence::create(EaseBounceIn::create(ScaleTo::create(1.0f / 6, 1.125f, 1.5f)),
                                     EaseBounceInOut::create(ScaleTo::create(1.0f / 6, 1.5f, 0.975f)),
                                     EaseElasticOut::create(ScaleTo::create(0.5f, 1.1f))));
    shade->addChild(star.get(), 10);

    addButton("CloseRateButton.png", LocalizedString("NextTime"), isPad() ? 0.33f : 0.30f, kCloseTag, 0.9f, true,
              [this](Ref* s) { closeBegForRateLayer(s); });
    addButton("BegForRateButton.png", LocalizedString("RateNow"), isPad() ? 0.67f : 0.70f, kRateTag, 1.0f, true,
              [this](Ref* s) { rateAppCall(s); });
    // Found by its tag because addButton() returns nothing. The pulse ends at scale 1.0, the scale
    // this button was given, so it must change along with it. Three pulses of 0.3 s follow a wait
    // of half a second.
    if (Node* rate = shade->getChildByTag(kRateTag)) {
        auto pulse = Sequence::create(ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.15f, 1.0f));
        rate->runAction(Sequence::create(DelayTime::create(0.5f), Repeat::create(pulse, 3)));
    }
}

// Buttons stand at 0.3 of the visible height, with fx as the fraction of the width. The tag
// matters, because later steps find the buttons by it.
void BegForRateLayer::addButton(const char* image, const std::string& text, float fx, int tag, float scale,
                                bool touchScale, std::function<void(Ref*)> onClick) {
    Node* shade = _shade.get();
    if (!shade) return;
    MenuItemSprite* item = UtilityTool::addMenuSprite({.normalImage = image,
                                                       .onClick = std::move(onClick),
                                                       .parent = shade,
                                                       .touchDelegate = this,
                                                       .position = Vec2(_visibleSize.width * fx, _visibleSize.height * 0.3f),
                                                       .touchScale = touchScale,
                                                       .text = text,
                                                       .fontFile = kButtonFont,
                                                       .textOffset = Vec2(0, 2),
                                                       .textScale = 0.91f,
                                                       .sizeByPlatform = true,
                                                       .tag = tag});
    if (item) item->setScale(scale);
}

void BegForRateLayer::rateAppCall(Ref* sender) {
    // A second tap would open the rating page again and schedule another answer.
    if (_rateTapped) return;
    _rateTapped = true;
    if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
    // Applied to the whole shade, which holds the close button as well as the one tapped.
    if (Node* shade = _shade.get()) UtilityTool::setMenuEnableInNode(shade, false);
    UtilityTool::rateThisApp();
    // The answer depends on this delay alone; nothing is read back from the rating page.
    scheduleOnce([this](float) { handleResponseMessage(); }, kAnswerDelay, "rateAnswer");
}

void BegForRateLayer::handleResponseMessage() {
    // Keeps the bonus from being added twice for one layer.
    if (_answered) return;
    _answered = true;
    UserDefault* store = UserDefault::getInstance();
    std::string text = LocalizedString("ThanksForRate");
    if (auto bonus = rate_prompt::configuredBonus(store->getIntegerForKey(settings::kTipRateBonusTypeKey),
                                                  store->getIntegerForKey(settings::kTipRateBonusCurrencyKey),
                                                  store->getIntegerForKey(settings::kTipRateBonusCountKey))) {
        const bool golden = bonus->currency == kCurrencyGolden;
        // The localized note must take the number first and the coin's name second.
        text = UtilityTool::formatText(LocalizedString("GetFreeCoinsNote"),
                                       {int64_t(bonus->amount), LocalizedString(golden ? "GoldenCoinName" : "SilverCoinName")});
        const char* key = wallet::coinCountKey(bonus->currency);
        const int total = UtilityTool::saveCoinsCountToLocalData(bonus->amount, key);
        // The count returned by the save, not the bonus, goes to the coin display. Without a
        // parent the coins are still saved and only the display is skipped.
        if (Node* p = getParent()) GameApp::shared()->updateCurrentCoinsElement(total, bonus->currency, p);
    }
    if (Label* label = _messageLabel.get()) label->setString(text);
    Node* shade = _shade.get();
    if (!shade) return;
    // The old buttons go first because the new one reuses kCloseTag, and a removal by that tag
    // afterwards could take the wrong one.
    shade->removeChildByTag(kCloseTag);
    shade->removeChildByTag(kRateTag);
    // Has the rate button's picture but closes the layer. It sits in the middle and does not scale
    // on touch.
    addButton("BegForRateButton.png", LocalizedString("WheelDoneMenuText"), 0.5f, kCloseTag, 0.9f, false,
              [this](Ref* s) { closeBegForRateLayer(s); });
}

void BegForRateLayer::closeBegForRateLayer(Ref* sender) {
    (void)sender;
    releaseHost();
    // The call comes from a button inside this layer, so the extra reference keeps the layer alive
    // until the removal is done.
    RefPtr<BegForRateLayer> keep(this);
    removeFromParent();
}
