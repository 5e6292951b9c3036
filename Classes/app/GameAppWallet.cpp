// Coin bonuses and prop grants of the application controller.
#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

void GameApp::handleAddCoinsAndShowMessage(CurrentCurrencyType currencyCode, int amount, bool useSystemAlert,
                                           bool byLogin) {
    // 1. A bonus of nothing (or a negative one from a damaged setting) pays nothing.
    if (amount <= 0) return;
    // 2. Any code but silver is golden, the same rule the tips use.
    const CurrentCurrencyType currency = wallet::normaliseCurrency(currencyCode);
    const std::string coinName = LocalizedString(currency == kCurrencySilver ? "SilverCoinName" : "GoldenCoinName");
    const char* key = wallet::coinCountKey(currency);
    // 3. The grant, in one flush with whatever "paid" mark the caller wrote before.
    const int total = UtilityTool::saveCoinsCountToLocalData(amount, key);
    // 4. The system alert shows nothing on this platform.
    if (useSystemAlert) {
        UtilityTool::createAlertWindows(
            LocalizedString("Congratulations"),
            UtilityTool::formatText(LocalizedString("GetFreeCoinsNote"), {int64_t(amount), coinName}),
            LocalizedString("OkText"), "", 0);
        return;
    }
    // 5. The running screen shows the new count and a note; without one the coins arrive silently.
    Node* layer = wallet::runningMainLayer();
    if (!layer) return;
    RefPtr<Node> keep(layer);
    updateCurrentCoinsElement(total, currency, layer);
    if (Node* pause = layer->getChildByTag(wallet::kPauseOverlayTag)) updateCurrentCoinsElement(total, currency, pause);
    const std::string text = UtilityTool::formatText(
        LocalizedString(byLogin ? "GetFreeCoinsByLogin" : "GetFreeCoinsNote"), {int64_t(amount), coinName});
    Director* d = Director::getInstance();
    const Size vs = d->getVisibleSize();
    const Vec2 vo = d->getVisibleOrigin();
    const Vec2 at = layer->convertToNodeSpace(Vec2(vo.x + vs.width / 2, vo.y + vs.height * (byLogin ? 0.85f : 0.5f)));
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = layer,
                                   .position = at,
                                   .text = text,
                                   .resolutionType = _screenResolutionType,
                                   .opacity = 200,
                                   .modal = true,
                                   .onEnd = [this](Node* n) { actionOverThenRemoveSelf(n); }});
    GameSoundManager::getInstance()->playEffectEx(soundPubSourceGroup[11]);
}

void GameApp::addGameProps(int propsType, unsigned long count) {
    // Coins and unknown numbers are no props: nothing is stored under a made-up key.
    if (!wallet::isPropsType(propsType)) return;
    UserDefault* store = UserDefault::getInstance();
    const std::string key = settings::powerLocalSaveKey(propsType);
    const int stock = wallet::addSaturated(store->getIntegerForKey(key), wallet::unsignedDelta(count));
    store->setIntegerForKey(key, stock);
    store->flush();
    // Only a screen that shows this mode's props hears of it: a Combo prop granted during a
    // Classic game must not reach the Classic props bar, nor a Classic one a Combo badge.
    Node* layer = wallet::runningMainLayer();
    auto* screen = dynamic_cast<PublicSceneProtocol*>(layer);
    auto* traits = dynamic_cast<WalletScreenTraits*>(layer);
    if (!screen || !traits || traits->propsDisplayMode() != wallet::propsMode(propsType)) return;
    RefPtr<Node> keep(layer);
    screen->updateCurrentPowerStuffChanging(wallet::propsIndexWithinMode(propsType),
                                            static_cast<unsigned>(stock < 0 ? 0 : stock));
}
