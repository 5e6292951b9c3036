/*
 * Runs the social service without a server: LocalSocialData holds the state, and this class adds
 * the file, the windows and the answers to the game. The constructor loads the state, and each
 * change to it is followed by save(). Leaderboard requests first go through checkWeek(), so they
 * see the boards of the current week. Answers are handed to post() instead of being called
 * directly, with copies of all they need. A login spans two steps: showLoginView keeps the
 * callback and the offered nickname, and finishLogin uses them when the window is answered.
 */
#include "ktplay/LocalSocialService.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Log.h"

namespace ktplay {
namespace {

KTErrorC error(int code, const char* description) { return {code, description}; }

}  // namespace

LocalSocialService::LocalSocialService(std::string filePath) : _path(std::move(filePath)) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // If this yields no path either, the service works in memory only: nothing is read and save()
    // does nothing.
    if (_path.empty()) _path = files->writablePathFor(kFileName);
    if (!_path.empty()) engine::removeStaleTemporaries(_path);
    const std::string text = _path.empty() ? std::string() : files->getStringFromFile(_path);
    std::optional<LocalSocialData> loaded;
    // An empty text counts as no file and starts afresh without a warning. A damaged file stays on
    // disk until the next change is saved over it.
    if (!text.empty()) {
        loaded = LocalSocialData::fromJson(text);
        if (!loaded) engine::logWarning("glintra", "%s is damaged; the local social account starts afresh", _path.c_str());
    }
    _data = loaded ? std::move(*loaded) : LocalSocialData::seeded();
}

LocalSocialService::~LocalSocialService() {
    // A window still on the stage must not call into this object any more.
    if (LocalServiceWindow* w = _window.get()) w->detachHandlers();
}

// A failed write is only logged. The state in memory stays as it is, and the next save writes all
// of it again.
void LocalSocialService::save() {
    if (_path.empty()) return;
    if (!engine::FileUtils::getInstance()->writeStringToFile(_data.toJson(), _path))
        engine::logError("glintra", "could not write %s", _path.c_str());
}

// ---- windows ----

void LocalSocialService::showInfoWindow(const std::string& title, const std::string& text) {
    if (_window.get()) return;  // one window at a time
    engine::RefPtr<LocalServiceWindow> w =
        LocalServiceWindow::create(title, text, {{"Close", [this] { notifyViewDidDisappear(); }, true}});
    w->onDismissed = [this] { notifyViewDidDisappear(); };
    // _window is a weak pointer and does not keep the window alive; it is set only when the window
    // really came up, so a failure does not block later ones.
    if (w->presentOnRunningScene()) _window = w.get();
}

void LocalSocialService::show() {
    showInfoWindow("Community", "News, posts and friends show here when the service is online.");
}

void LocalSocialService::showRedemptionView() {
    showInfoWindow("Redemption code", "Codes can be redeemed when the service is online.");
}

void LocalSocialService::showInterstitialNotification(const std::string&, KTInterstitialNotificationCallback) {
    // No notice is ever ready here, so there is nothing to show and nothing to report.
}

void LocalSocialService::requestInterstitialNotification(const std::string& placementId,
                                                         KTInterstitialNotificationCallback cb) {
    if (!cb) return;
    post([placementId, cb = std::move(cb)] { cb(placementId.c_str(), kKTInterstitialNotificationNotReady); });
}

// ---- account ----

void LocalSocialService::showLoginView(bool closeable, KTLoginCallback cb) {
    if (_data.account().loggedIn) {
        // The user is copied into the answer; the callback gets a pointer that is valid only
        // during the call.
        if (cb) post([cb = std::move(cb), user = *_data.currentUser()] { cb(true, &user, nullptr); });
        return;
    }
    // Holds `cb` by reference and moves it out, so it may be used only before `cb` goes into
    // _pendingLogin below.
    auto fail = [this, &cb](int code, const char* text) {
        if (cb) post([cb = std::move(cb), e = error(code, text)] { cb(false, nullptr, &e); });
    };
    if (_window.get()) return fail(kKTErrorBusy, "another window of the service is open");

    _offeredNickname = _data.account().nickname;
    // The number runs from 1000 to 9999: a random value of 3821 gives "Player 4821".
    if (_offeredNickname.empty()) _offeredNickname = "Player " + std::to_string(1000 + engine::arc4random() % 9000);
    std::vector<LocalServiceWindow::Button> buttons{{"Log in", [this] { finishLogin(true); }}};
    if (closeable) buttons.push_back({"Cancel", [this] { finishLogin(false); }, true});
    engine::RefPtr<LocalServiceWindow> w =
        LocalServiceWindow::create("Log in", "Play as\n" + _offeredNickname, std::move(buttons));
    // Without a Cancel button the window may still be dismissed some other way; that also counts
    // as a cancelled login.
    w->onDismissed = [this] { finishLogin(false); };
    if (!w->presentOnRunningScene()) return fail(kKTErrorNoScreen, "no screen to show the login view on");
    _window = w.get();
    _pendingLogin = std::move(cb);
}

void LocalSocialService::finishLogin(bool loggedIn) {
    // Taking the callback out first means a second call, such as a dismissal after a button, finds
    // none and cannot answer twice.
    KTLoginCallback cb = std::move(_pendingLogin);
    _pendingLogin = nullptr;
    if (loggedIn) {
        std::string userId = _data.account().userId;
        // An id is made only at the first login. Later logins reuse it, so the player's rows on
        // the boards remain theirs.
        if (userId.empty()) {
            char id[24];
            // Padded to eight hex digits: 0x2f gives "local-0000002f". That is 14 characters and
            // the end mark, well within the buffer.
            std::snprintf(id, sizeof id, "local-%08x", unsigned(engine::arc4random()));
            userId = id;
        }
        _data.logIn(userId, _offeredNickname);
        save();
        const KTUserC user = *_data.currentUser();
        if (cb) post([cb = std::move(cb), user] { cb(true, &user, nullptr); });
        notifyLoginStatusChanged(true, user);
        return;
    }
    if (cb) post([cb = std::move(cb), e = error(kKTErrorCancelled, "the login view was closed")] { cb(false, nullptr, &e); });
}

void LocalSocialService::logout() {
    // Logging out twice neither saves nor notifies again.
    if (!_data.account().loggedIn) return;
    _data.logOut();
    save();
    notifyLoginStatusChanged(false, std::nullopt);
}

// ---- leaderboards ----

void LocalSocialService::setTournament(int deadlineWeekday, TournamentPrizes prizes, Clock clock) {
    // A week already running keeps its end; a new deadline weekday counts from the next week on.
    // The prizes apply at once, also to a week that checkWeek closes here.
    _deadlineWeekday = deadlineWeekday;
    _prizes = std::move(prizes);
    _clock = clock ? std::move(clock) : Clock([] { return int64_t(std::time(nullptr)); });
    checkWeek();
}

void LocalSocialService::checkWeek() {
    if (!_clock) return;  // no tournament configured
    const int64_t before = _data.weekEnds();
    const std::map<std::string, int64_t> places = _data.closeWeekIfDue(_clock(), _deadlineWeekday);
    // The end changes both when the first week starts and when a week closes, so this covers both.
    // Saving before the rewards go out keeps a restart from closing the same week again.
    if (_data.weekEnds() != before) save();
    for (const auto& [board, place] : places) {
        auto it = _prizes.find(board);
        if (it == _prizes.end() || place < 1 || place > 5) continue;
        // Places count from 1 and the array from 0: place 3 takes items[2] of that board's prizes.
        // Each board sends its own reward notice.
        if (const auto& items = it->second[size_t(place - 1)]; !items.empty()) notifyRewards(items);
    }
}

void LocalSocialService::reportScore(int64_t score, const std::string& leaderboardId, KTReportScoreCallback cb) {
    // Comes first so that a score reported after the week's end counts for the new week and is not
    // wiped with the old one.
    checkWeek();
    KTErrorC e;
    if (!_data.account().loggedIn) e = error(kKTErrorNotLoggedIn, "not logged in");
    else if (!_data.hasBoard(leaderboardId)) e = error(kKTErrorUnknownLeaderboard, "no such leaderboard");
    else if (score < 0) e = error(kKTErrorInvalidArgument, "a score is never negative");
    else if (_data.reportScore(leaderboardId, score)) save();
    if (!cb) return;
    // A score that does not beat the player's best is still answered as a success; it just changes
    // nothing and is not saved.
    post([cb = std::move(cb), leaderboardId, score, e] {
        cb(e.code == kKTErrorNone, leaderboardId.c_str(), score, e.code == kKTErrorNone ? nullptr : &e);
    });
}

void LocalSocialService::answerPage(bool friends, const std::string& leaderboardId, int startIndex, int count,
                                    KTLeaderboardCallback cb) {
    // Runs even without a callback, so a request nobody listens to can still close the week.
    checkWeek();
    if (!cb) return;
    KTErrorC e;
    KTLeaderboardPaginatorC page;
    // Only the friends page needs a login. A logged-out player can read the global board, but a
    // negative start then gives an empty page.
    if (!_data.hasBoard(leaderboardId)) e = error(kKTErrorUnknownLeaderboard, "no such leaderboard");
    else if (count <= 0) e = error(kKTErrorInvalidArgument, "a page holds at least one row");
    else if (friends && !_data.account().loggedIn) e = error(kKTErrorNotLoggedIn, "not logged in");
    else page = friends ? _data.friendsPage(leaderboardId, startIndex, count)
                        : _data.globalPage(leaderboardId, startIndex, count);
    // The page is taken now; the answer comes on a later frame.
    post([cb = std::move(cb), leaderboardId, page = std::move(page), e] {
        const bool ok = e.code == kKTErrorNone;
        cb(ok, leaderboardId.c_str(), ok ? &page : nullptr, ok ? nullptr : &e);
    });
}

void LocalSocialService::globalLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                           KTLeaderboardCallback cb) {
    answerPage(false, leaderboardId, startIndex, count, std::move(cb));
}

void LocalSocialService::friendsLeaderboard(const std::string& leaderboardId, int startIndex, int count,
                                            KTLeaderboardCallback cb) {
    answerPage(true, leaderboardId, startIndex, count, std::move(cb));
}

}  // namespace ktplay
