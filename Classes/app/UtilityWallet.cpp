/*
 * Keeps the coin counts and the rules for showing them. A change reads the encoded count, adds to
 * it with saturation, encodes and stores the total, and may then refresh the coin bar on the
 * running screen. The wallet functions hold the arithmetic and label scales, and most of them need
 * neither store nor screen.
 */
#include "app/UtilityWallet.h"

#include <algorithm>
#include <climits>

#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/PublicSceneProtocol.h"
#include "app/SettingsKeys.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

using engine::UserDefault;

namespace wallet {

int addSaturated(int base, int64_t delta) {
    // |delta| is clamped first so that the sum itself cannot overflow 64 bits.
    const int64_t d = std::clamp<int64_t>(delta, int64_t(INT_MIN) * 2, int64_t(INT_MAX) * 2);
    // The sum stops at the int limits instead of wrapping: 2147483000 + 1000 gives 2147483647.
    return static_cast<int>(std::clamp<int64_t>(int64_t(base) + d, INT_MIN, INT_MAX));
}

int64_t unsignedDelta(unsigned long delta) {
    // Where unsigned long has 32 bits the cast limit becomes its largest value, so the test never
    // holds and each delta fits.
    return delta > static_cast<unsigned long>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(delta);
}

CurrentCurrencyType normaliseCurrency(int code) { return code == kCurrencySilver ? kCurrencySilver : kCurrencyGolden; }

const char* coinCountKey(CurrentCurrencyType currency) {
    return normaliseCurrency(currency) == kCurrencySilver ? settings::kSilverCoinsCountKey
                                                          : settings::kGoldenCoinsCountKey;
}

bool isPropsType(int propsType) { return propsType >= kPropsClassicRocket && propsType <= kPropsComboMagicBall; }

GameModeTypes propsMode(int propsType) {
    // Relies on the enum's order: the Classic props come first and end with
    // kPropsClassicMagicStick. The id is not checked here; isPropsType does that.
    return propsType > kPropsClassicMagicStick ? kGameModeCombo : kGameModeClassic;
}

int propsIndexWithinMode(int propsType) {
    return propsType > kPropsClassicMagicStick ? propsType - kPropsComboBoom : propsType - kPropsClassicRocket;
}

int countDigits(int64_t value) {
    // Negating as unsigned keeps the smallest int64_t from overflowing. The sign is not counted:
    // -42 has 2 digits, and 0 has 1.
    uint64_t v = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    int digits = 1;
    while (v >= 10) {
        v /= 10;
        ++digits;
    }
    return digits;
}

float coinLabelScale(int digits, float unscaledWidth, kScreenResolutionTypes resolution) {
    // Each digit past the third takes off 0.1, so five digits give 0.8, and 0.72 if the text is
    // also wider than the limit.
    float scale = digits <= 3 ? 1.0f : 1.0f - 0.1f * float(digits - 3);
    scale = std::max(scale, 0.1f);
    const float limit = resolution == kScreenResolutionPad ? 170.0f : 85.0f;
    if (unscaledWidth > limit) scale *= 0.9f;
    return scale;
}

float levelLabelScale(int digits) {
    if (digits <= 2) return 1.0f;
    if (digits == 3) return 0.7f;
    // Four digits give 1 - 0.44 = 0.56; three digits have their own value above, not the 0.78 of
    // this formula.
    return std::max(0.1f, 1.0f - 0.22f * float(digits - 2));
}

int comboLevelPercentage(int64_t levelScore, int64_t levelTarget, int fixedPercentage) {
    if (levelTarget <= 0) return std::clamp(fixedPercentage, 0, 100);
    // Capping the score keeps the multiplication by 100 within 64 bits. The division rounds down:
    // 450 of 1200 gives 37.
    const int64_t score = std::clamp<int64_t>(levelScore, 0, INT64_MAX / 100);
    return static_cast<int>(std::min<int64_t>(score * 100 / levelTarget, 100));
}

engine::Node* runningMainLayer() {
    engine::Director* d = engine::Director::peekInstance();
    engine::Scene* scene = d ? d->getRunningScene() : nullptr;
    return scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
}

}  // namespace wallet

namespace UtilityTool {

int readCoinsCount(const char* key) {
    if (!key) return 0;
    return coins::decodeCoinCount(UserDefault::getInstance()->getStringForKey(key));
}

namespace {
// Returns the new total; a null key stores nothing and returns 0. Without the flush the caller
// must flush the store later.
int addCoins(const char* key, int64_t delta, bool flush = true) {
    if (!key) return 0;
    UserDefault* store = UserDefault::getInstance();
    const int total = wallet::addSaturated(readCoinsCount(key), delta);
    store->setStringForKey(key, coins::encodeCoinCount(total));
    if (flush) store->flush();
    return total;
}
}  // namespace

int saveCoinsCountToLocalData(int delta, const char* key) { return addCoins(key, delta); }

int stageCoinsCount(int delta, const char* key) { return addCoins(key, delta, false); }

}  // namespace UtilityTool

// The total is stored before the screen is looked at, so the coins count even when no main layer
// is running.
int updateLocalCoinsData(const char* key, unsigned long delta, CurrentCurrencyType currency) {
    const int total = UtilityTool::addCoins(key, wallet::unsignedDelta(delta));
    engine::Node* layer = wallet::runningMainLayer();
    if (!layer) return total;
    engine::RefPtr<engine::Node> keep(layer);
    engine::Node* holder = layer;
    auto* traits = dynamic_cast<WalletScreenTraits*>(layer);
    if (traits && traits->isLeaderboardScreen()) {
        // This may be null, in which case the bar is not refreshed. Otherwise an open pause
        // overlay comes before a leaderboard overlay, and the layer itself is the last choice.
        holder = layer->getChildByTag(wallet::kLeaderboardBarHolderTag);
    } else if (engine::Node* pause = layer->getChildByTag(wallet::kPauseOverlayTag)) {
        holder = pause;
    } else if (engine::Node* board = layer->getChildByTag(wallet::kLeaderboardOverlayTag)) {
        holder = board;
    }
    if (holder) GameApp::shared()->updateCurrentCoinsElement(total, wallet::normaliseCurrency(currency), holder);
    return total;
}
