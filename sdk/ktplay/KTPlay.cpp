// The game-facing classes of the social-gaming service: they hold the call-backs the game
// registered and hand every request to the installed back end.
#include <utility>

#include "engine/Director.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "ktplay/KTPlayC.h"
#include "ktplay/SocialService.h"

namespace ktplay {
namespace {

// One slot per kind of event. The slots live outside the back end, so replacing it does not touch
// them; an empty slot means nobody listens and the event is dropped.
struct Registered {
    KTViewDidDisappearCallback viewDidDisappear;
    KTDidDispatchRewardsCallback rewards;
    KTDeepLinkCallback deepLink;
    KTActivityStatusChangedCallback activity;
    KTLoginStatusChangedCallback loginStatus;
};

// A local static is built on first use, so registering a call-back does not depend on the order in
// which global objects are initialised.
Registered& registered() {
    static Registered r;
    return r;
}

// Owns the installed back end; null until setSocialService puts one in.
std::unique_ptr<SocialService>& installed() {
    static std::unique_ptr<SocialService> s;
    return s;
}

KTErrorC unavailable() { return {kKTErrorUnavailable, "the social-gaming service is not available"}; }

}  // namespace

// When peekInstance gives no director, fn is dropped without running, so a request made then gets
// no answer.
void postToMainThread(std::function<void()> fn) {
    if (engine::Director* d = engine::Director::peekInstance()) d->runOnMainThread(std::move(fn));
}

// The token carries no data: post keeps weak pointers to it, and they expire once the back end is
// destroyed.
SocialService::SocialService() : _alive(std::make_shared<int>(0)) {}
SocialService::~SocialService() = default;

// Both tests are needed when fn's turn comes. A replaced back end may still be alive in its new
// owner's hands, which only the comparison with the installed one notices; a destroyed one could
// have its address reused by its successor, which only the token notices. The token is tested
// first.
void SocialService::post(std::function<void()> fn) {
    std::weak_ptr<int> alive = _alive;
    postToMainThread([this, alive, fn = std::move(fn)] {
        // Dropped when this back end died or was replaced before the frame came.
        if (alive.expired() || socialService() != this) return;
        fn();
    });
}

// The slot is read at delivery, not when the event is posted, so a call-back registered in between
// still hears it. It is copied before the call, so it may replace or clear its own registration
// while running. The other notify methods work the same way.
void SocialService::notifyViewDidDisappear() {
    post([] {
        if (auto cb = registered().viewDidDisappear) cb();
    });
}

// The lambda owns the list, which keeps the array alive during the call. An empty list arrives as
// a null pointer with count 0.
void SocialService::notifyRewards(std::vector<KTRewardItemC> items) {
    post([items = std::move(items)] {
        if (auto cb = registered().rewards) cb(items.empty() ? nullptr : items.data(), int(items.size()));
    });
}

void SocialService::notifyDeepLink(std::string link) {
    post([link = std::move(link)] {
        if (auto cb = registered().deepLink) cb(link.c_str());
    });
}

void SocialService::notifyActivityStatusChanged(bool hasNewActivities) {
    post([hasNewActivities] {
        if (auto cb = registered().activity) cb(hasNewActivities);
    });
}

// Without a user the call-back gets null; otherwise the pointer leads to the lambda's own copy,
// which goes away with the lambda.
void SocialService::notifyLoginStatusChanged(bool isLoggedIn, std::optional<KTUserC> user) {
    post([isLoggedIn, user = std::move(user)] {
        if (auto cb = registered().loginStatus) cb(isLoggedIn, user ? &*user : nullptr);
    });
}

// Swaps the new back end in and hands the previous one to the caller, who now owns it; ignoring
// the result destroys it. Passing null uninstalls the service, after which isEnabled is false.
std::unique_ptr<SocialService> setSocialService(std::unique_ptr<SocialService> service) {
    std::swap(installed(), service);
    return service;
}

SocialService* socialService() { return installed().get(); }

// Empties all five slots at once; events already posted then find no listener.
void clearRegisteredCallbacks() { registered() = Registered{}; }

}  // namespace ktplay

using ktplay::socialService;

// ---- KTPlayC ----

bool KTPlayC::isEnabled() { return socialService() && socialService()->isEnabled(); }

void KTPlayC::show() {
    if (isEnabled()) socialService()->show();
}

void KTPlayC::showRedemptionView() {
    if (isEnabled()) socialService()->showRedemptionView();
}

bool KTPlayC::hasInterstitialNotification(const std::string& placementId) {
    return isEnabled() && socialService()->hasInterstitialNotification(placementId);
}

void KTPlayC::showInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback callback) {
    // Nothing to show without a service: no notice, no events.
    if (isEnabled()) socialService()->showInterstitialNotification(placementId, std::move(callback));
}

void KTPlayC::requestInterstitialNotification(const std::string& placementId,
                                              KTInterstitialNotificationCallback callback) {
    // The call-back is moved away only on the branch that returns, so the code below still has it
    // intact.
    if (isEnabled()) {
        socialService()->requestInterstitialNotification(placementId, std::move(callback));
        return;
    }
    if (!callback) return;
    // Without a service the request is still answered, with NotReady. The id is captured by value
    // because the caller's string may be gone when the lambda runs.
    ktplay::postToMainThread([placementId, callback = std::move(callback)] {
        callback(placementId.c_str(), kKTInterstitialNotificationNotReady);
    });
}

void KTPlayC::setViewDidDisappearCallback(KTViewDidDisappearCallback callback) {
    ktplay::registered().viewDidDisappear = std::move(callback);
}
void KTPlayC::setDidDispatchRewardsCallback(KTDidDispatchRewardsCallback callback) {
    ktplay::registered().rewards = std::move(callback);
}
void KTPlayC::setDeepLinkCallback(KTDeepLinkCallback callback) { ktplay::registered().deepLink = std::move(callback); }
void KTPlayC::setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback) {
    ktplay::registered().activity = std::move(callback);
}
void KTPlayC::setLoginStatusChangedCallback(KTLoginStatusChangedCallback callback) {
    ktplay::registered().loginStatus = std::move(callback);
}

// ---- KTAccountManagerC ----

bool KTAccountManagerC::isLoggedIn() { return KTPlayC::isEnabled() && socialService()->isLoggedIn(); }

// An empty result does not tell a missing or disabled service from a player who is logged out.
std::optional<KTUserC> KTAccountManagerC::currentAccount() {
    if (!KTPlayC::isEnabled()) return std::nullopt;
    return socialService()->currentAccount();
}

void KTAccountManagerC::showLoginView(bool closeable, KTLoginCallback callback) {
    if (KTPlayC::isEnabled()) {
        socialService()->showLoginView(closeable, std::move(callback));
        return;
    }
    if (!callback) return;
    ktplay::postToMainThread([callback = std::move(callback)] {
        // The error is built inside the lambda so that the pointer to it is valid for the whole
        // call.
        const KTErrorC error = ktplay::unavailable();
        callback(false, nullptr, &error);
    });
}

void KTAccountManagerC::logout() {
    if (KTPlayC::isEnabled()) socialService()->logout();
}

// ---- KTLeaderboardC ----

namespace {
// The failure answer shared by both boards: no page, the board's id and the unavailable error,
// posted rather than called directly. Without a call-back there is nobody to tell.
void failPage(const std::string& leaderboardId, KTLeaderboardCallback callback) {
    if (!callback) return;
    ktplay::postToMainThread([leaderboardId, callback = std::move(callback)] {
        const KTErrorC error = ktplay::unavailable();
        callback(false, leaderboardId.c_str(), nullptr, &error);
    });
}
}  // namespace

void KTLeaderboardC::reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback callback) {
    if (KTPlayC::isEnabled()) {
        socialService()->reportScore(score, leaderboardId, std::move(callback));
        return;
    }
    if (!callback) return;
    // The score goes back with the failure, so the caller can tell which report was lost.
    ktplay::postToMainThread([score, leaderboardId, callback = std::move(callback)] {
        const KTErrorC error = ktplay::unavailable();
        callback(false, leaderboardId.c_str(), score, &error);
    });
}

void KTLeaderboardC::globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                       KTLeaderboardCallback callback) {
    // The start index and count pass through unchecked; a negative start index has a meaning of
    // its own and must reach the back end as it is.
    if (KTPlayC::isEnabled()) socialService()->globalLeaderboard(leaderboardId, startIndex, count, std::move(callback));
    else failPage(leaderboardId, std::move(callback));
}

void KTLeaderboardC::friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                        KTLeaderboardCallback callback) {
    if (KTPlayC::isEnabled()) socialService()->friendsLeaderboard(leaderboardId, startIndex, count, std::move(callback));
    else failPage(leaderboardId, std::move(callback));
}
