/*
 * Keeps the player's standing in UserDefault in step with the leaderboard service. Once
 * registerRankBookkeeping has placed the handlers in GameHooks, a login reports the stored best
 * scores and requests the own rank on both boards, which getCurrentRank stores when the answers
 * arrive. A logout clears what belongs to the account. getRankDownUserCallback records the player
 * just below and then sets a switch that tells whether that record is current. The handlers share
 * no variables, only the stored keys and the picture files.
 */
#include "social/RankBookkeeping.h"

#include <cstdio>
#include <cstring>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "social/LeaderboardRules.h"
#include "social/SocialBridge.h"

using namespace engine;
namespace lr = leaderboard_rules;

namespace {

// Handed to downloadPicture together with a version key, and written to that key directly when the
// picture need not be fetched again, so both routes use the same number.
constexpr int kPictureReady = 1000;

// An empty path from writablePathFor counts as a missing file.
bool fileInWritableFolder(const char* name) {
    const std::string path = FileUtils::getInstance()->writablePathFor(name);
    return !path.empty() && FileUtils::getInstance()->isFileExist(path);
}

}  // namespace

// Has to run before the first login can be reported, since a status change that comes earlier does
// not reach these handlers.
void registerRankBookkeeping() {
    GameHooks& hooks = GameHooks::shared();
    hooks.social.ktloginStatusChangedCallBack = rank_bookkeeping::ktloginStatusChangedCallBack;
    hooks.rankDownUserCallback = rank_bookkeeping::getRankDownUserCallback;
    // "DownloadHeadIcon": the player's picture into "PlayerIconFile.png" (no version key;
    // the download stores its name in "kPlayerIconSaveNameKey").
    hooks.social.downloadHeadIcon = [](const std::string& address) {
        social_bridge::downloadPicture(address, "PlayerIconFile.png", nullptr, 0);
    };
}

namespace rank_bookkeeping {

// user may be null on a login; the picture step is then skipped and the rest still runs. The
// logout branch does not read it.
void ktloginStatusChangedCallBack(bool isLoggedIn, const KTUserC* user) {
    UserDefault* store = UserDefault::getInstance();
    if (isLoggedIn) {
        // 1.
        for (auto [key, board] : {std::pair{settings::kHighestScoreAtClassicKey, "Classic_Leaderboard"},
                                  std::pair{settings::kHighestScoreAtComboKey, "Combo_Leaderboard"}}) {
            const int64_t best = store->getIntegerForKey(key);
            // A best of 0 means no score yet or one cleared by a logout, so nothing is sent for
            // that board.
            if (best != 0) KTLeaderboardC::reportScore(best, board, nullptr);
        }
        // 2.
        const std::string address =
            user ? lr::getKTPlayImagePath(user->headerUrl, false, GameApp::_screenResolutionType) : std::string();
        // Both the stored name and the file are required. If either is missing the picture is
        // fetched again; if both are there, a repeated login causes no download.
        const bool saved = !store->getStringForKey(settings::kPlayerIconSaveNameKey).empty() && fileInWritableFolder("PlayerIconFile.png");
        if (!address.empty() && !saved)
            NotificationCenter::getInstance()->postNotification("DownloadHeadIcon", makeRef<engine::String>(address).get());
        // 3.
        KTLeaderboardC::globalLeaderboard("Classic_Leaderboard", 0, 1, getCurrentRank);
        // Both requests share one callback, which tells the boards apart by name, so the answers
        // may arrive in either order.
        KTLeaderboardC::globalLeaderboard("Combo_Leaderboard", 0, 1, getCurrentRank);
        // 4.
        if (store->getBoolForKey(settings::kLoginWithBonusOpenKey) && !store->getBoolForKey(settings::kLoginWithBonusHaveGotKey))
            NotificationCenter::getInstance()->postNotification("LoginWithBonus");
        return;
    }
    // These values belong to the account that logs out. A best score left behind would be reported
    // under the next account that logs in.
    for (const char* key : {settings::kHighestScoreAtClassicKey, settings::kHighestScoreAtComboKey,
                            settings::kRankOffsetAtClassicKey, settings::kRankOffsetAtComboKey,
                            settings::kLastRankAtClassicKey, settings::kLastRankAtComboKey})
        store->setIntegerForKey(key, 0);
    // With the name emptied, the comparison in getRankDownUserCallback fails for the next account,
    // and its own picture is downloaded.
    store->setStringForKey(settings::kRankUpUserIconNameKey, "");
    store->setStringForKey(settings::kPlayerIconSaveNameKey, "");
    store->flush();
    const std::string picture = FileUtils::getInstance()->writablePathFor("PlayerIconFile.png");
    if (!picture.empty() && FileUtils::getInstance()->isFileExist(picture)) std::remove(picture.c_str());
}

void getCurrentRank(bool ok, const char* board, const KTLeaderboardPaginatorC* page, const KTErrorC*) {
    // A failed or incomplete answer leaves the last stored rank as it was.
    if (!ok || !page || !board) return;
    // The name is compared by content, and a board that matches neither gives a null key, so its
    // rank cannot overwrite one of the two.
    const char* key = std::strcmp(board, "Classic_Leaderboard") == 0 ? settings::kLastRankAtClassicKey
                      : std::strcmp(board, "Combo_Leaderboard") == 0 ? settings::kLastRankAtComboKey
                                                                     : nullptr;
    if (!key) return;
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey(key, page->myRank);
    store->flush();
}

void getRankDownUserCallback(bool ok, const char*, const KTLeaderboardPaginatorC* page, const KTErrorC*) {
    UserDefault* store = UserDefault::getInstance();
    // Exactly one user is expected. ok and page are tested first, so page is not dereferenced when
    // null and front() below has an element.
    const bool one = ok && page && page->users.size() == 1;
    if (one) {
        const KTUserC& below = page->users.front();
        // 1.
        if (lr::isWebAddress(below.headerUrl))
            social_bridge::downloadPicture(lr::getKTPlayUserIconBySize(below.headerUrl, "_120x120"), "RankDownUserIcon.png",
                                           settings::kRankDownUserIconVerKey, kPictureReady);
        // 2.
        store->setStringForKey(settings::kRankDownUserNameKey, lr::boundedUtf8(below.nickname));
        store->setStringForKey(settings::kRankDownUserScoreKey, lr::boundedUtf8(below.score));
        // 3.
        const auto account = KTAccountManagerC::currentAccount();
        if (account && lr::isWebAddress(account->headerUrl)) {
            // The name is brought to one fixed size suffix, so the same picture offered in another
            // size still compares equal to the stored name.
            const std::string name = lr::getKTPlayUserIconBySize(lr::lastPathPart(account->headerUrl), "_120x120");
            if (name != store->getStringForKey(settings::kRankUpUserIconNameKey)) {
                // Reset before the download starts, so the key does not hold the ready value of
                // the previous picture while the new one is on its way.
                store->setIntegerForKey(settings::kRankUpUserIconVerKey, 0);
                social_bridge::downloadPicture(lr::getKTPlayUserIconBySize(account->headerUrl, "_120x120"), "RankUpUserIcon.png",
                                               settings::kRankUpUserIconVerKey, kPictureReady);
            } else {
                store->setIntegerForKey(settings::kRankUpUserIconVerKey, kPictureReady);
            }
        }
        // 4.
        store->flush();
    }
    // Written last, after the details have been flushed, so the switch is not on before they are
    // stored. Any other answer turns it off, while the name and score of an earlier one stay in
    // the store.
    store->setBoolForKey(settings::kRankDownUserInfoSwitchKey, one);
    store->flush();
}

}  // namespace rank_bookkeeping
