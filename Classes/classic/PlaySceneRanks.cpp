// The player's place on the Classic leaderboard: asked for when the screen is built and
// after each reported best, compared with the place stored last time (the gain is tipped
// at the next level start and shown on the new-record screen), and written on the rank
// badge. The friends board brings the best score the service holds for the player.
//
// The service answers on a later frame, possibly after the screen has left: the answers
// always keep the settings up to date, and touch the player record only while a screen
// owns one.
#include <climits>

#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "classic/ClassicRanks.h"
#include "classic/PlayScene.h"
#include "engine/ActionInterval.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "ktplay/KTLeaderboardC.h"

using namespace engine;

namespace {

constexpr const char* kClassicBoard = "Classic_Leaderboard";
constexpr const char* kCurrentRankNotification = "LeaderboardUpdateCurrentRank";
constexpr const char* kRankLabelNotification = "LeaderboardUpdateRankLabel";

// The player's place from a global page; none when the answer failed or has no place.
std::optional<int64_t> rankOf(bool isSuccess, const KTLeaderboardPaginatorC* page) {
    if (!isSuccess || !page || page->myRank <= 0) return std::nullopt;
    return page->myRank;
}

void rememberRank(int64_t rank) {
    if (PlayScene::_currentPlayerInfo) PlayScene::_currentPlayerInfo->rank = rank;
}

void askFriendsBoard() { KTLeaderboardC::friendsLeaderboard(kClassicBoard, -1, 1, &PlayScene::friendLeaderboardCallback); }

}  // namespace

void PlayScene::addRankObservers() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->addObserver(this, [this](Ref* o) { handleRankLabelDisplay(o); }, kCurrentRankNotification);
    nc->addObserver(this, [this](Ref* o) { updateRankLabel(o); }, kRankLabelNotification);
}

void PlayScene::removeRankObservers() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    nc->removeObserver(this, kCurrentRankNotification);
    nc->removeObserver(this, kRankLabelNotification);
}

void PlayScene::updateRankLabel(Ref* integer) {
    if (!_isLoggin) return;
    auto* flag = dynamic_cast<Integer*>(integer);
    if (flag && flag->value == 1) {
        KTLeaderboardC::globalLeaderboard(kClassicBoard, 0, 1, &PlayScene::getGameLeaderboardCallback);
    } else {
        KTLeaderboardC::globalLeaderboard(kClassicBoard, 0, 1, &PlayScene::getGameLeaderboardCallbackAndAdjustLocalRankData);
    }
    askFriendsBoard();
}

void PlayScene::getGameLeaderboardCallbackAndAdjustLocalRankData(bool isSuccess, const char* leaderboardId,
                                                                 const KTLeaderboardPaginatorC* page,
                                                                 const KTErrorC* error) {
    (void)leaderboardId;
    (void)error;
    const std::optional<int64_t> rank = rankOf(isSuccess, page);
    if (!rank) return;
    rememberRank(*rank);
    UserDefault* store = UserDefault::getInstance();
    if (store->getIntegerForKey(settings::kLastRankAtClassicKey) != classic::storedRank(*rank)) {
        // The place moved while the player was away: the best on the board may have too.
        askFriendsBoard();
        UtilityTool::setUserDefaultIntegerForKey(settings::kRankOffsetAtClassicKey, 0);
        UtilityTool::setUserDefaultIntegerForKey(settings::kLastRankAtClassicKey, classic::storedRank(*rank));
        store->flush();
    }
    NotificationCenter::getInstance()->postNotification(kCurrentRankNotification);
}

void PlayScene::getGameLeaderboardCallback(bool isSuccess, const char* leaderboardId,
                                           const KTLeaderboardPaginatorC* page, const KTErrorC* error) {
    (void)leaderboardId;
    (void)error;
    const std::optional<int64_t> rank = rankOf(isSuccess, page);
    if (!rank) return;
    rememberRank(*rank);
    checkToDisplayRankUp(*rank);
    NotificationCenter::getInstance()->postNotification(kCurrentRankNotification);
}

void PlayScene::checkToDisplayRankUp(int64_t rank) {
    UserDefault* store = UserDefault::getInstance();
    const int last = store->getIntegerForKey(settings::kLastRankAtClassicKey);
    const int now = classic::storedRank(rank);
    if (now <= 0) return;
    if (last == 0) {
        // The first place ever: no gain to tell, but the new-record screen shows the place.
        UtilityTool::setUserDefaultIntegerForKey(settings::kRankUpOffsetNumberKey, 0);
        UtilityTool::setUserDefaultIntegerForKey(settings::kRankOffsetAtClassicKey, -1);
    } else if (now < last) {
        UtilityTool::setUserDefaultIntegerForKey(settings::kRankOffsetAtClassicKey, last - now);
        UtilityTool::setUserDefaultIntegerForKey(settings::kRankUpOffsetNumberKey, last - now);
    } else {
        return;
    }
    UtilityTool::setUserDefaultIntegerForKey(settings::kLastRankAtClassicKey, now);
    store->flush();
    // The player just overtaken (the row after the player's own, 0-based).
    if (now < INT_MAX) {
        KTLeaderboardC::globalLeaderboard(kClassicBoard, now, 1,
                                          [](bool ok, const char* id, const KTLeaderboardPaginatorC* p, const KTErrorC* e) {
                                              if (const auto& below = GameHooks::shared().rankDownUserCallback) below(ok, id, p, e);
                                          });
    }
}

void PlayScene::friendLeaderboardCallback(bool isSuccess, const char* leaderboardId,
                                          const KTLeaderboardPaginatorC* page, const KTErrorC* error) {
    (void)leaderboardId;
    (void)error;
    if (!isSuccess || !page || page->users.size() != 1) return;
    // Only a whole score is taken; a malformed text keeps the best the device has.
    const std::optional<int> best = classic::readScoreText(page->users.front().score);
    if (!best) return;
    UtilityTool::setUserDefaultIntegerForKey(settings::kHighestScoreAtClassicKey, *best);
    UserDefault::getInstance()->flush();
    NotificationCenter::getInstance()->postNotification("LeaderboardUpdateHighScore", Integer::create(*best).get());
}

void PlayScene::handleRankLabelDisplay(Ref* sender) {
    (void)sender;
    if (!_rankLabel || !_currentPlayerInfo) return;
    displayPlayerRankAnim();
    const std::string text = classic::formatRankText(_currentPlayerInfo->rank);
    _rankLabel->setString(text);
    _rankLabel->setScale(classic::rankLabelScale(text.size()));
}

void PlayScene::displayPlayerRankAnim() {
    if (!_playerBox) return;
    // The box swells once so that the eye catches the new place.
    _playerBox->stopActionByTag(kPlayerBoxTag);
    RefPtr<Action> pulse = Sequence::create(ScaleTo::create(0.15f, 1.15f), ScaleTo::create(0.15f, 1.0f));
    pulse->setTag(kPlayerBoxTag);
    _playerBox->runAction(pulse);
}
