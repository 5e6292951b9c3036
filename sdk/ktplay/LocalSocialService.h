#pragma once
// The social-gaming service as the desktop build has it: a local account and the two
// leaderboards, kept in "ktplay_local.json" in the writable folder (written atomically
// after every change), and simple windows for the community, redemption codes and login.
//
// - Login: a window offers a generated nickname ("Player 4821") with "Log in" and, when
//   closeable, "Cancel". The account keeps its id and nickname across logouts.
// - Leaderboards: see LocalSocialData for ranking and paging. Reports need a login.
// - Interstitial notices: none is ever ready; a request answers NotReady.
// - Weekly tournament: when a week has ended (see LocalSocialData), the boards start afresh
//   and the logged-in player's prizes for a place of 1 to 5 arrive as rewards, before the
//   answer of the request that noticed it. The game gives the deadline and the prizes.
// - Deep links and activity news: there is no server to send them.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

    // The prizes of places 1 to 5 of each board.
    using TournamentPrizes = std::map<std::string, std::array<std::vector<KTRewardItemC>, 5>>;
    // Unix time now; the system clock unless a test sets another.
    using Clock = std::function<int64_t()>;
    void setTournament(int deadlineWeekday, TournamentPrizes prizes, Clock clock = {});

    const LocalSocialData& data() const { return _data; }
    const std::string& filePath() const { return _path; }
    // The window of the service on the stage (community, redemption or login), or null.
    LocalServiceWindow* openWindow() const { return _window.get(); }

private:
    void save();
    void showInfoWindow(const std::string& title, const std::string& text);
    void finishLogin(bool loggedIn);
    // Ends the tournament week when it is due, with its rewards.
    void checkWeek();
    void answerPage(bool friends, const std::string& leaderboardId, int startIndex, int count, KTLeaderboardCallback cb);

    LocalSocialData _data;
    std::string _path;
    engine::WeakPtr<LocalServiceWindow> _window;
    KTLoginCallback _pendingLogin;
    std::string _offeredNickname;
    int _deadlineWeekday = 5;
    TournamentPrizes _prizes;
    Clock _clock;
};

}  // namespace ktplay
