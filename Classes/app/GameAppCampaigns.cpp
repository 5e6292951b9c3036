// The bonus campaigns of the application controller: update, login and daily share bonuses,
// the rewards of the social-gaming service and the rate prompt. Each campaign writes its
// "paid" mark before the grant, so the grant's flush stores both: a process killed at any
// point has either neither or both.
#include <climits>

#include "app/Campaigns.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "screens/BegForRateLayer.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Drawn far above the layer's ordinary children, so the rate prompt covers them.
constexpr int kRateLayerDepth = 10002;
// checkWetherPushAndRateApp looks for this tag to see whether a prompt is already on the layer, so
// nothing else on a main layer may use it.
constexpr int kRateLayerTag = 18000;

// The running screen's main layer while it is on the stage; null during a fade.
Node* stagedMainLayer() {
    Node* main = wallet::runningMainLayer();
    return main && main->isRunning() ? main : nullptr;
}

// Any currency other than silver gets the golden name, so a damaged code still gives a readable
// text.
std::string coinName(CurrentCurrencyType currency) {
    return LocalizedString(currency == kCurrencySilver ? "SilverCoinName" : "GoldenCoinName");
}

// Chooses the platform whose share earns the daily bonus.
bool chineseDevice() { return GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE; }

}  // namespace

// The lambdas look up the controller when they run, not here, so registration holds no pointer to
// it. Only these two social entries are written; the others keep what they had.
void registerCampaigns() {
    SocialGlueHooks& social = GameHooks::shared().social;
    social.loginWithBonus = [](Ref* sender) { GameApp::shared()->loginWithBonus(sender); };
    social.dispatchRewardsViaKTPlay = [](const KTRewardItemC* items, int count) {
        GameApp::shared()->dispatchRewardsViaKTPlay(items, count);
    };
}

// The bonus passes three gates: it is due for this version, its stored amounts can be read, and a
// main layer is on the stage. Each early return comes before the received-version key is written,
// so a later call can still pay it.
void GameApp::checktoDisplayUpdateBonus() {
    UserDefault* store = UserDefault::getInstance();
    const std::string version = UtilityTool::getAppVersion();
    if (!campaigns::updateBonusDue(version, store->getStringForKey(settings::kUpdateBonusVersionKey),
                                   store->getStringForKey(settings::kUpdateBonusReceivedVersionKey),
                                   store->getStringForKey(settings::kPreviousAppVersionKey)))
        return;
    const auto bonus = campaigns::parseUpdateBonusDetail(store->getStringForKey(settings::kUpdateBonusDetailKey));
    if (!bonus) return;
    Node* layer = stagedMainLayer();
    if (!layer) {
        // Nothing is paid yet: the player would get coins without seeing the dialog. The flag
        // records that the bonus waits for a screen.
        _isUpdateBonusPending = true;
        return;
    }
    _isUpdateBonusPending = false;
    // Holds the layer until the function returns, because the dialog and top-bar calls below work
    // on the running screen.
    RefPtr<Node> keep(layer);
    // The text is finished here; the dialog shows it as it is ("100%" stays "100%").
    const std::string text = UtilityTool::formatText(
        LocalizedString("GetFreeCoinsByUpdate"),
        {int64_t(bonus->golden), coinName(kCurrencyGolden), int64_t(bonus->silver), coinName(kCurrencySilver)});
    // The dialog field takes a format, not finished text, hence the escaping of the message.
    UtilityTool::createConditionDialog({.sceneLayer = layer,
                                        .darker = true,
                                        .onYellow = [this, layer](Ref* s) { closeConditionDialog(s, layer); },
                                        .messageFormat = UtilityTool::escapeFormatText(text),
                                        .yellowText = LocalizedString("OkText"),
                                        .resolutionType = _screenResolutionType,
                                        .touchDelegate = this});
    // The mark and both coin counts go into the store together; the first top-bar update
    // flushes them in one write.
    store->setStringForKey(settings::kUpdateBonusReceivedVersionKey, version);
    // Both currencies are staged before either top-bar update, since the first update already
    // flushes. Staging silver after it would leave a moment when the mark is stored without the
    // silver coins.
    UtilityTool::stageCoinsCount(bonus->golden, settings::kGoldenCoinsCountKey);
    UtilityTool::stageCoinsCount(bonus->silver, settings::kSilverCoinsCountKey);
    // The change is 0 because the coins are already in the count. With 500 coins and a bonus of
    // 100, staging makes 600 and this call only shows it; passing 100 again would pay twice.
    updateLocalCoinsData(settings::kGoldenCoinsCountKey, 0, kCurrencyGolden);
    updateLocalCoinsData(settings::kSilverCoinsCountKey, 0, kCurrencySilver);
    GameSoundManager::getInstance()->playEffectEx("GetMoreCoins.caf.OGG");
}

// Pays the login bonus once for as long as its mark stays set. The amount and currency come from
// the settings, and the grant, its note and its sound are left to handleAddCoinsAndShowMessage.
void GameApp::loginWithBonus(Ref* sender) {
    (void)sender;
    UserDefault* store = UserDefault::getInstance();
    if (store->getBoolForKey(settings::kLoginWithBonusHaveGotKey)) return;  // a second notice in the same version
    // Set before the grant, so that a second notice arriving while the note is built already finds
    // the bonus taken.
    store->setBoolForKey(settings::kLoginWithBonusHaveGotKey, true);
    const int amount = store->getIntegerForKey(settings::kLoginWithBonusCountKey);
    // The grant's flush stores the mark with it; a bonus of nothing still stores the mark.
    handleAddCoinsAndShowMessage(wallet::normaliseCurrency(store->getIntegerForKey(settings::kLoginWithBonusCurrencyKey)),
                                 amount, false, true);
    // handleAddCoinsAndShowMessage returns before its flush for such an amount, so the mark needs
    // a write of its own.
    if (amount <= 0) store->flush();
}

// Pays the daily share bonus and returns the note to show; an empty string means that nothing was
// paid. All the tests come before the first change, so a refused share does not use up the day.
std::string GameApp::checkToHandleShareSocialGetBonus(int platform) {
    UserDefault* store = UserDefault::getInstance();
    if (!store->getBoolForKey(settings::kDailyShareForCoinsOpenKey)) return "";
    if (platform != campaigns::dailySharePlatform(chineseDevice())) return "";
    if (!campaigns::dailyShareOpenToday()) return "";
    const int amount = store->getIntegerForKey(settings::kDailyShareForCoinsCountKey);
    // Leaves the day's share unmarked, so it can still pay if the setting gets a positive amount
    // later that day.
    if (amount <= 0) return "";
    const CurrentCurrencyType currency =
        wallet::normaliseCurrency(store->getIntegerForKey(settings::kDailyShareForCoinsCurrencyKey));
    GameSoundManager::getInstance()->playEffectEx("GetMoreCoins.caf.OGG");
    const std::string text =
        UtilityTool::formatText(LocalizedString("GetFreeCoinsNote"), {int64_t(amount), coinName(currency)});
    // The grant is staged first, so the mark's flush stores both.
    UtilityTool::stageCoinsCount(amount, wallet::coinCountKey(currency));
    campaigns::markDailyShareUsed();
    // During a fade stagedMainLayer gives null, and dynamic_cast of null is null, so the coins are
    // still paid and only the removal of the on-screen note is skipped.
    if (auto* screen = dynamic_cast<PublicSceneProtocol*>(stagedMainLayer())) screen->removeDailyBonusInfo();
    return text;
}

// Counts a finished check towards the rate prompt and shows the prompt when the rules ask for it.
// Returns true only if a prompt was really added to the layer.
bool GameApp::checkWetherPushAndRateApp(bool enabled, int level, Node* layer, GameModeTypes mode) {
    if (!enabled) return false;
    UserDefault* store = UserDefault::getInstance();
    const int n = store->getIntegerForKey(settings::kTipRateLocalCountKey);
    // The decision has two separate answers: `counted` says whether this call changes the local
    // count at all, `show` whether the prompt is wanted now. The level threshold is read from the
    // key of the mode being played.
    const campaigns::RateDecision d = campaigns::ratePromptDecision(
        store->getBoolForKey(settings::kTipRateBonusMustDisplayKey),
        store->getBoolForKey(settings::kTipRateBonusHaveDisplayedKey),
        store->getIntegerForKey(mode == kGameModeClassic ? settings::kTipRateAfterLevelClassicKey
                                                         : settings::kTipRateAfterLevelComboKey),
        level, n, store->getIntegerForKey(settings::kTipRateRepeatTimeKey), store->getIntegerForKey(settings::kTipRateSkipByKey));
    if (!d.counted) return false;
    bool shown = false;
    // The tag test prevents a second prompt on top of an open one.
    if (d.show && layer && !layer->getChildByTag(kRateLayerTag)) {
        if (RefPtr<BegForRateLayer> rate = BegForRateLayer::createLayer(layer)) {
            layer->addChild(rate.get(), kRateLayerDepth, kRateLayerTag);
            // Set only after the prompt is on the layer, so a failed creation does not count as
            // displayed.
            store->setBoolForKey(settings::kTipRateBonusHaveDisplayedKey, true);
            shown = true;
        }
    }
    // The count goes up even if the prompt could not be shown. The flush stores it together with
    // the displayed mark.
    store->setIntegerForKey(settings::kTipRateLocalCountKey, n + 1);
    store->flush();
    return shown;
}

// Grants each reward by itself, so an entry with an unknown name or no positive value is passed
// over and the rest are still paid. A count of zero or less grants nothing.
void GameApp::dispatchRewardsViaKTPlay(const KTRewardItemC* items, int count) {
    if (!items) return;
    for (int i = 0; i < count; ++i) {
        const campaigns::RewardGrant grant = campaigns::rewardForName(items[i].name);
        // Amounts from the service: nothing for zero or less, never more than a count holds.
        if (items[i].value <= 0) continue;
        // The cap turns 3000000000 into 2147483647. The test for zero or less must stay ahead of
        // the cast, since -1 would become a huge unsigned number and then be granted.
        const unsigned long amount = (unsigned long)std::min<int64_t>(items[i].value, INT_MAX);
        if (grant.kind == campaigns::RewardGrant::Coins)
            updateLocalCoinsData(wallet::coinCountKey(grant.currency), amount, grant.currency);
        else if (grant.kind == campaigns::RewardGrant::Props)
            addGameProps(grant.propsType, amount);
    }
}

// Keeps the note for showNoteDialogDelay; a second call before it is shown replaces the first
// note.
void GameApp::setPendingShareNote(int platformIndex, std::string text) {
    _shareNotePlatform = platformIndex;
    _shareNoteText = std::move(text);
}

// Shows the note left by setPendingShareNote in the middle of the visible area.
void GameApp::showNoteDialogDelay(float) {
    // Stands before the early return, so it also runs when there is no note to show.
    cleanGlobalSchedler();
    Node* layer = stagedMainLayer();
    if (!layer || _shareNoteText.empty()) return;  // during a fade the note is dropped
    Director* d = Director::getInstance();
    const Size vs = d->getVisibleSize();
    const Vec2 vo = d->getVisibleOrigin();
    // Notes for platforms 1 and 2 stay for 1.8 seconds, the others for 0.65.
    const bool longNote = _shareNotePlatform == 1 || _shareNotePlatform == 2;
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = layer,
                                   .position = layer->convertToNodeSpace(Vec2(vo.x + vs.width / 2, vo.y + vs.height / 2)),
                                   .text = _shareNoteText,
                                   .resolutionType = _screenResolutionType,
                                   .opacity = 220,
                                   .modal = true,
                                   .duration = longNote ? 1.8f : 0.65f,
                                   .onEnd = [this](Node* n) { actionOverThenRemoveSelf(n); }});
}

void GameApp::closeConditionDialog(Ref* sender, Node* layer) {
    (void)sender;
    if (layer) UtilityTool::closeConditionDialog(layer, false);
}
