#pragma once
// The social-gaming service as the desktop build has it: a local account and the two
// leaderboards, kept in "ktplay_local.json" in the writable folder (written atomically
// after every change), and simple windows for the community, redemption codes and login.
//
// - Login: a window offers a generated nickname ("Player 4821") with "Log in" and, when
//   closeable, "Cancel". The account keeps its id and nickname across logouts.
// - Leaderboards: see LocalSocialData for ranking and paging. Reports need a login.
// - Interstitial notices: none is ever ready; a request answers NotReady.
// - Rewards, deep links and activity news: there is no server to send them.
#include <string>

#include "engine/Ref.h"
#include "ktplay/LocalServiceWindow.h"
#include "ktplay/LocalSocialData.h"
#include "ktplay/SocialService.h"

namespace ktplay {

class LocalSocialService : public SocialService {
public:
    static constexpr const char* kFileName = "ktplay_local.json";
    // State file: `filePath`, or kFileName in the writable folder when empty. It is read
    // now; a missing or damaged file starts afresh.
    explicit LocalSocialService(std::string filePath = {});
    ~LocalSocialService() override;

    bool isEnabled() const override { return true; }
    void show() override;
    void showRedemptionView() override;
    bool hasInterstitialNotification(const std::string&) override { return false; }
    void showInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback cb) override;
    void requestInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback cb) override;

    bool isLoggedIn() const override { return _data.account().loggedIn; }
    std::optional<KTUserC> currentAccount() const override { return _data.currentUser(); }
    void showLoginView(bool closeable, KTLoginCallback cb) override;
    void logout() override;

    void reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback cb) override;
    void globalLeaderboard(const std::string& leaderboardId, int startIndex, int count, KTLeaderboardCallback cb) override;
    void friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                            KTLeaderboardCallback cb) override;

    const LocalSocialData& data() const { return _data; }
    const std::string& filePath() const { return _path; }
    // The window of the service on the stage (community, redemption or login), or null.
    LocalServiceWindow* openWindow() const { return _window.get(); }

private:
    void save();
    void showInfoWindow(const std::string& title, const std::string& text);
    void finishLogin(bool loggedIn);
    void answerPage(bool friends, const std::string& leaderboardId, int startIndex, int count, KTLeaderboardCallback cb);

    LocalSocialData _data;
    std::string _path;
    engine::WeakPtr<LocalServiceWindow> _window;
    KTLoginCallback _pendingLogin;
    std::string _offeredNickname;
};

}  // namespace ktplay
