#pragma once
// The records and call-back types of the social-gaming service, shared by its three
// game-facing classes (KTPlayC, KTAccountManagerC, KTLeaderboardC) and its back ends.
//
// Every call-back is delivered on the main thread during a later frame, never inside the
// call that asked for it. Pointers handed to a call-back are valid only while it runs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A player of the service: the account that is logged in, or one row of a leaderboard page.
struct KTUserC {
    std::string userId;
    std::string headerUrl;  // address of the player's picture; empty when the player has none
    std::string nickname;
    // Leaderboard rows only: the score as text and the place on the board (1 = first).
    std::string score;
    int64_t rank = 0;
};

// One reward handed out by the service (a tournament prize, a redeemed code).
struct KTRewardItemC {
    std::string name;   // "Coins_Golden", "Classic_Rocket", ...
    int64_t value = 0;  // the amount
};

enum KTErrorCodeTypes {
    kKTErrorNone = 0,
    kKTErrorUnavailable = 1,         // no service in this build, or it is switched off
    kKTErrorNotLoggedIn = 2,
    kKTErrorUnknownLeaderboard = 3,
    kKTErrorInvalidArgument = 4,
    kKTErrorCancelled = 5,           // the player closed a view without finishing it
    kKTErrorBusy = 6,                // the same view is already open
    kKTErrorNoScreen = 7,            // nothing on the stage to show a view on
};

struct KTErrorC {
    int code = kKTErrorNone;
    std::string description;
};

// One page of a leaderboard.
struct KTLeaderboardPaginatorC {
    std::string leaderboardId;
    int64_t totalCount = 0;       // players on the whole board
    std::vector<KTUserC> users;   // the rows asked for, best first
    int64_t myRank = 0;           // the logged-in player's place on the board; 0 = none
};

// What happens to an interstitial notice. Show answers with 1 to 3, a request with 4 or 5.
enum KTInterstitialNotificationEvent {
    kKTInterstitialNotificationWillAppear = 1,  // the notice comes on the screen
    kKTInterstitialNotificationDidCancel = 2,   // the player closed it
    kKTInterstitialNotificationDidFinish = 3,   // the player followed it
    kKTInterstitialNotificationReady = 4,       // a requested notice arrived; show it next time
    kKTInterstitialNotificationNotReady = 5,    // a request found nothing to show
};

// Call-backs the game registers once (KTPlayC setters).
using KTViewDidDisappearCallback = std::function<void()>;
using KTDidDispatchRewardsCallback = std::function<void(const KTRewardItemC* items, int count)>;
using KTDeepLinkCallback = std::function<void(const char* link)>;
using KTActivityStatusChangedCallback = std::function<void(bool hasNewActivities)>;
using KTLoginStatusChangedCallback = std::function<void(bool isLoggedIn, const KTUserC* user)>;

// Call-backs of single requests.
using KTInterstitialNotificationCallback =
    std::function<void(const char* placementId, KTInterstitialNotificationEvent event)>;
using KTLoginCallback = std::function<void(bool isSuccess, const KTUserC* user, const KTErrorC* error)>;
using KTReportScoreCallback =
    std::function<void(bool isSuccess, const char* leaderboardId, int64_t score, const KTErrorC* error)>;
using KTLeaderboardCallback = std::function<void(bool isSuccess, const char* leaderboardId,
                                                 const KTLeaderboardPaginatorC* page, const KTErrorC* error)>;
