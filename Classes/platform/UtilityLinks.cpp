/*
 * Opens the store page and configured links, and pays a link's click bonus. Rating goes through
 * the Java bridge and falls back to a timed note on the running scene. Links go through
 * handleUrlType, where the address check guards every opening, while the stored paid marks keep a
 * bonus from being paid twice.
 */
#include "platform/UtilityLinks.h"

#include <algorithm>
#include <cctype>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "platform/JniBridge.h"
#include "platform/LocalizedString.h"
#include "ui/UtilityDialogs.h"

namespace UtilityTool {

bool isOpenableAddress(const std::string& url) {
    std::string head = url.substr(0, 9);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0 || head.rfind("market://", 0) == 0;
}

bool rateThisApp() {
    // Unlike the other answers, a missing rateApp opened nothing, so it counts as false.
    const bool opened = bridge::callBoolMethod(kJavaUtilityClass, "rateApp", "()Z").value_or(false);
    if (opened) return true;
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = d->getRunningScene();
    engine::Node* screen = scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
    // Without a running scene or its main layer there is nowhere to put the note, so the failure
    // is reported only by the return value.
    if (!screen) return false;
    const engine::Size s = d->getVisibleSize();
    const engine::Vec2 o = d->getVisibleOrigin();
    createNoteDialog({.kind = kNoteDialogTimed,
                      .parent = screen,
                      .position = {o.x + s.width / 2, o.y + s.height / 2},
                      .text = LocalizedString("CouldNotFoundMarket"),
                      .resolutionType = GameApp::_screenResolutionType,
                      .onEnd = [](engine::Node* piece) { GameApp::shared()->actionOverThenRemoveSelf(piece); }});
    // Showing the note still counts as not opened.
    return false;
}

void handleUrlType(int type, const std::string& url, const std::string& /*appId*/, int bonusKind) {
    auto open = [&url] {
        // An address with another scheme is dropped without a message.
        if (isOpenableAddress(url)) engine::Application::services().openURL(url);
    };
    if (type == kUrlOpenBrowser || type == kUrlOpenStore) {
        open();
        return;
    }
    // Unknown types, like kUrlOpenNone, neither pay nor open.
    if (type != kUrlOpenWithBonus) return;
    // Any kind other than the huge banner uses the promotion alert's keys. The two kinds have
    // separate paid marks, so each can pay once.
    const bool banner = bonusKind == kClickBonusHugeBanner;
    const char* paidKey = banner ? settings::kHugeGetBonusClickedKey : settings::kAdsAlertGetBonusClickedKey;
    const char* currencyKey = banner ? settings::KHugeClickGetBonusCurrencyKey : settings::kAdsAlertBonusCurrencyKey;
    const char* amountKey = banner ? settings::KHugeClickGetBonusCountKey : settings::kAdsAlertBonusCountKey;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (!store->getBoolForKey(paidKey)) {
        const int amount = store->getIntegerForKey(amountKey);
        // The paid mark goes in first, so the payment's own flush stores both together.
        setUserDefaultBoolForKey(paidKey, 1);
        // A zero or negative amount pays nothing, though the mark above is already set.
        if (amount > 0) {
            const int code = store->getIntegerForKey(currencyKey);
            // Code 0 means silver; every other stored code pays gold.
            const CurrentCurrencyType currency = code == 0 ? kCurrencySilver : kCurrencyGolden;
            GameApp::shared()->handleAddCoinsAndShowMessage(currency, amount, true, false);
        }
        // Saves the mark also when no payment was made and so no other flush ran.
        store->flush();
    }
    // The link opens whether the bonus was paid now, earlier or not at all.
    open();
}

}  // namespace UtilityTool
