// The results screen's login tip and weekly rank, and the rank bookkeeping after a new
// best score was reported.
#include <algorithm>
#include <climits>

#include "app/SettingsKeys.h"
#include "combo/GameOverScene.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "platform/LocalizedString.h"

using namespace engine;

namespace {
constexpr const char* kComboBoard = "Combo_Leaderboard";

// A rank number as a notification payload (ranks past the int range read as unknown).
RefPtr<Integer> rankPayload(int64_t rank) {
    // Receivers need no separate error value, because updateCurrentRankLabel ignores anything not
    // above 0. A rank of 2147483648, one past INT_MAX, is sent as 0 and leaves the label as it
    // was.
    return Integer::create(rank > 0 && rank <= INT_MAX ? static_cast<int>(rank) : 0);
}
}  // namespace

// The answer comes back through loginViewCallback, which is handed over without a scene object, so
// it can only set shared state and post a notification.
void GameOverScene::loginCallback(Ref* sender) { KTAccountManagerC::showLoginView(true, &GameOverScene::loginViewCallback); }

// A failed or cancelled login also overwrites _isLoggin, with false, but posts nothing.
void GameOverScene::loginViewCallback(bool isSuccess, const KTUserC* user, const KTErrorC* error) {
    _isLoggin = isSuccess;
    if (isSuccess) NotificationCenter::getInstance()->postNotification("LeaderboardLogin");
}

void GameOverScene::loginSuccessCallback(Ref* object) {
    // A login made here changes only the tip.
    if (auto* tip = dynamic_cast<Label*>(getChildByTag(kDialogTag) ? getChildByTag(kDialogTag)->getChildByTag(kLoginTipTag) : nullptr))
        tip->setString(LocalizedString("TipLoginSuccess"));
    // Looked up separately from the tip, so the button goes away even when the dialog has no tip
    // label.
    if (Node* dialog = getChildByTag(kDialogTag)) dialog->removeChildByTag(kLoginButtonTag);
}

// Second step after a score report: only an accepted report leads to a leaderboard request. The
// reported score is not used here; the new rank arrives in getGameLeaderboardCallback.
void GameOverScene::comboScoreReportToKTPlayCallback(bool isSuccess, const char* leaderboardId, int64_t score,
                                                     const KTErrorC* error) {
    if (!isSuccess) return;
    // One entry is enough, since the answer's handler reads only the player's own rank from the
    // page.
    KTLeaderboardC::globalLeaderboard(kComboBoard, 0, 1, &GameOverScene::getGameLeaderboardCallback);
}

// Compares the fresh rank with the stored one, where a smaller number is better. With 120 stored,
// a rank of 95 writes 25 to both offset keys and 95 as the last rank; a rank of 130 writes
// nothing. The stored value is thus the best rank this method has seen, not the latest.
void GameOverScene::getGameLeaderboardCallback(bool isSuccess, const char* leaderboardId,
                                               const KTLeaderboardPaginatorC* page, const KTErrorC* error) {
    if (!isSuccess || !page || page->myRank <= 0) return;
    const int64_t rank = page->myRank;
    _currentRankDigital = rank;
    NotificationCenter::getInstance()->postNotification("LeaderboardGetRank", rankPayload(rank).get());
    UserDefault* store = UserDefault::getInstance();
    const int64_t last = store->getIntegerForKey(settings::kLastRankAtComboKey);
    // The store takes an int, so a larger rank is capped at INT_MAX instead of wrapping to a
    // negative number.
    const int stored = static_cast<int>(std::min<int64_t>(rank, INT_MAX));
    // Zero means no rank was stored yet, which cannot clash with a real one because ranks below 1
    // were turned away above. A first rank has nothing to compare with, so the offsets get 0 and
    // -1.
    if (last == 0) {
        store->setIntegerForKey(settings::kRankUpOffsetNumberKey, 0);
        store->setIntegerForKey(settings::kRankOffsetAtComboKey, -1);
        store->setIntegerForKey(settings::kLastRankAtComboKey, stored);
    } else if (rank < last) {
        // The rank is at least 1 and below last, so the difference is positive and smaller than
        // last.
        store->setIntegerForKey(settings::kRankOffsetAtComboKey, static_cast<int>(last - rank));
        store->setIntegerForKey(settings::kRankUpOffsetNumberKey, static_cast<int>(last - rank));
        store->setIntegerForKey(settings::kLastRankAtComboKey, stored);
    } else {
        // An equal or worse rank changed no key, so there is nothing to flush.
        return;
    }
    store->flush();
}

void GameOverScene::updateCurrentRankCallback(bool isSuccess, const char* leaderboardId,
                                              const KTLeaderboardPaginatorC* page, const KTErrorC* error) {
    // A failed answer leaves "RankNotAvailable" and the stored ranks as they were.
    if (!isSuccess || !page || page->myRank <= 0) return;
    // Refreshes only the rank in memory and the label's notification. The stored rank and its
    // offsets belong to getGameLeaderboardCallback, so a plain refresh cannot use up a rank
    // improvement.
    _currentRankDigital = page->myRank;
    NotificationCenter::getInstance()->postNotification("LeaderboardGetRank", rankPayload(page->myRank).get());
}

void GameOverScene::updateCurrentRankLabel(Ref* object) {
    // A null object, or one of another type, gives a null pointer here and leaves the label alone.
    auto* rank = dynamic_cast<Integer*>(object);
    if (rank && rank->value > 0) updateRankLabel(rank->value);
}

void GameOverScene::updateRankLabel(int64_t rank) {
    Node* dialog = getChildByTag(kDialogTag);
    auto* label = dialog ? dynamic_cast<Label*>(dialog->getChildByTag(kRankLabelTag)) : nullptr;
    if (!label) return;
    label->setString(std::to_string(rank));
    // Measured after the text is set, because the width depends on the number of digits.
    const float width = label->getContentSize().width;
    const float room = dialog->getContentSize().width * 0.4f;
    // Shrinks wide numbers only. In a dialog 500 wide the room is 200: a label 250 wide gets 0.8 *
    // 200 / 250 = 0.64, while one 150 wide keeps 0.8.
    label->setScale(0.8f * (width > room && width > 0 ? room / width : 1.0f));
}
