#pragma once
// The back end behind KTPlayC, KTAccountManagerC and KTLeaderboardC. The desktop build
// uses LocalSocialService; tests install a ScriptedSocialService.
//
// A back end answers every request through post(): the answer runs on the main thread
// during a later frame, and is dropped when the back end has been replaced or destroyed
// in the meantime. Events the service starts itself (rewards, deep links, ...) go through
// the notify functions, which call whatever the game has registered at delivery time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ktplay/KTPlayTypes.h"

namespace ktplay {

class SocialService {
public:
    SocialService();
    virtual ~SocialService();
    SocialService(const SocialService&) = delete;
    SocialService& operator=(const SocialService&) = delete;

    virtual bool isEnabled() const = 0;
    virtual void show() = 0;
    virtual void showRedemptionView() = 0;
    virtual bool hasInterstitialNotification(const std::string& placementId) = 0;
    virtual void showInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback cb) = 0;
    virtual void requestInterstitialNotification(const std::string& placementId,
                                                 KTInterstitialNotificationCallback cb) = 0;

    virtual bool isLoggedIn() const = 0;
    virtual std::optional<KTUserC> currentAccount() const = 0;
    virtual void showLoginView(bool closeable, KTLoginCallback cb) = 0;
    virtual void logout() = 0;

    virtual void reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback cb) = 0;
    virtual void globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                   KTLeaderboardCallback cb) = 0;
    virtual void friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                    KTLeaderboardCallback cb) = 0;

protected:
    // Runs fn on the main thread during a later frame, unless this back end is gone by then.
    void post(std::function<void()> fn);

    // Events for the game's registered call-backs, delivered like post().
    void notifyViewDidDisappear();
    void notifyRewards(std::vector<KTRewardItemC> items);
    void notifyDeepLink(std::string link);
    void notifyActivityStatusChanged(bool hasNewActivities);
    void notifyLoginStatusChanged(bool isLoggedIn, std::optional<KTUserC> user);

private:
    std::shared_ptr<int> _alive;
};

// Installs the back end (null: none) and returns the previous one. Answers the previous
// one had posted and not yet delivered are dropped.
std::unique_ptr<SocialService> setSocialService(std::unique_ptr<SocialService> service);
SocialService* socialService();

// Forgets every call-back the game registered through KTPlayC (between tests).
void clearRegisteredCallbacks();

// Runs fn on the main thread during a later frame (nothing when there is no director).
void postToMainThread(std::function<void()> fn);

// Installs a back end for the lifetime of the object, then puts the previous one back
// and forgets the registered call-backs.
class ScopedSocialService {
public:
    explicit ScopedSocialService(std::unique_ptr<SocialService> service)
        : _service(service.get()), _previous(setSocialService(std::move(service))) {}
    ~ScopedSocialService() {
        setSocialService(std::move(_previous));
        clearRegisteredCallbacks();
    }
    ScopedSocialService(const ScopedSocialService&) = delete;
    ScopedSocialService& operator=(const ScopedSocialService&) = delete;
    SocialService* get() const { return _service; }

private:
    SocialService* _service;
    std::unique_ptr<SocialService> _previous;
};

}  // namespace ktplay
