#pragma once
// A social-gaming back end for tests: it remembers every request and answers only when
// the test tells it to, and it sends the service's own events (rewards, deep links,
// activity news, login changes) on demand. Answers and events arrive on a later frame,
// as with any back end.
//
//     ktplay::ScopedSocialService scope(std::make_unique<ktplay::ScriptedSocialService>());
//     auto* service = static_cast<ktplay::ScriptedSocialService*>(scope.get());
//     service->sendDeepLink("Redemption_Code");
//     engine::testing::stepFrames(1);
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ktplay/SocialService.h"

namespace ktplay {

class ScriptedSocialService : public SocialService {
public:
    struct PageRequest {
        bool friends = false;
        std::string leaderboardId;
        int startIndex = 0;
        int count = 0;
        KTLeaderboardCallback callback;
    };
    struct ScoreReport {
        int64_t score = 0;
        std::string leaderboardId;
        KTReportScoreCallback callback;
    };
    struct InterstitialCall {
        bool request = false;  // requestInterstitialNotification, else show
        std::string placementId;
        KTInterstitialNotificationCallback callback;
    };

    // ---- what the test sets ----
    bool enabled = true;
    std::optional<KTUserC> account;        // logged in when set
    std::set<std::string> readyNotices;    // places with a notice ready

    // ---- what the game asked for ----
    int showCount = 0;
    int redemptionViewCount = 0;
    int logoutCount = 0;
    std::vector<bool> loginViews;          // the closeable flag of each showLoginView
    std::vector<KTLoginCallback> loginCallbacks;
    std::vector<PageRequest> pages;
    std::vector<ScoreReport> reports;
    std::vector<InterstitialCall> interstitials;

    // ---- answers, delivered on a later frame ----
    void answerPage(size_t i, bool ok, KTLeaderboardPaginatorC page = {}, KTErrorC e = {kKTErrorUnavailable, "scripted"}) {
        PageRequest r = pages.at(i);
        post([r, ok, page = std::move(page), e] {
            if (r.callback) r.callback(ok, r.leaderboardId.c_str(), ok ? &page : nullptr, ok ? nullptr : &e);
        });
    }
    void answerReport(size_t i, bool ok) {
        ScoreReport r = reports.at(i);
        post([r, ok] {
            const KTErrorC e{kKTErrorUnavailable, "scripted"};
            if (r.callback) r.callback(ok, r.leaderboardId.c_str(), r.score, ok ? nullptr : &e);
        });
    }
    void answerLogin(size_t i, bool ok, KTUserC user = {}) {
        KTLoginCallback cb = loginCallbacks.at(i);
        if (ok) account = user;
        post([cb, ok, user] {
            const KTErrorC e{kKTErrorCancelled, "scripted"};
            if (cb) cb(ok, ok ? &user : nullptr, ok ? nullptr : &e);
        });
    }
    void sendInterstitialEvent(size_t i, KTInterstitialNotificationEvent event) {
        InterstitialCall c = interstitials.at(i);
        post([c, event] {
            if (c.callback) c.callback(c.placementId.c_str(), event);
        });
    }

    // ---- the service's own events ----
    void sendViewDidDisappear() { notifyViewDidDisappear(); }
    void sendRewards(std::vector<KTRewardItemC> items) { notifyRewards(std::move(items)); }
    void sendDeepLink(std::string link) { notifyDeepLink(std::move(link)); }
    void sendActivityStatus(bool hasNew) { notifyActivityStatusChanged(hasNew); }
    void sendLoginStatus(bool loggedIn, std::optional<KTUserC> user) {
        account = loggedIn ? user : std::nullopt;
        notifyLoginStatusChanged(loggedIn, std::move(user));
    }

    // ---- SocialService ----
    bool isEnabled() const override { return enabled; }
    void show() override { ++showCount; }
    void showRedemptionView() override { ++redemptionViewCount; }
    bool hasInterstitialNotification(const std::string& placementId) override {
        return readyNotices.count(placementId) != 0;
    }
    void showInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback cb) override {
        interstitials.push_back({false, placementId, std::move(cb)});
    }
    void requestInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback cb) override {
        interstitials.push_back({true, placementId, std::move(cb)});
    }
    bool isLoggedIn() const override { return account.has_value(); }
    std::optional<KTUserC> currentAccount() const override { return account; }
    void showLoginView(bool closeable, KTLoginCallback cb) override {
        loginViews.push_back(closeable);
        loginCallbacks.push_back(std::move(cb));
    }
    void logout() override {
        ++logoutCount;
        account.reset();
    }
    void reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback cb) override {
        reports.push_back({score, leaderboardId, std::move(cb)});
    }
    void globalLeaderboard(const std::string& leaderboardId, int startIndex, int count, KTLeaderboardCallback cb) override {
        pages.push_back({false, leaderboardId, startIndex, count, std::move(cb)});
    }
    void friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count, KTLeaderboardCallback cb) override {
        pages.push_back({true, leaderboardId, startIndex, count, std::move(cb)});
    }
};

}  // namespace ktplay
