/*
 * Connects the social service with the game. registerSocialGlue puts setupSocialGlue into
 * GameHooks; once run, it makes sure that a service is installed, points the KTPlayC call-backs at
 * the social_glue handlers and subscribes the controller to three notifications. The handlers play
 * sounds, keep the activity flag and open the reward offer themselves, while rewards, login
 * changes and head icons go on to functions in GameHooks that may be unset and are then skipped. A
 * redemption link takes a longer path: notification, short timer, then the window.
 */
#include "social/SocialGlue.h"

#include <cstring>
#include <memory>

#include "app/GameApp.h"
#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"
#include "social/LeaderboardRules.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "ktplay/KTPlayC.h"
#include "ktplay/LocalSocialService.h"
#include "ktplay/SocialService.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

// The reward offer a deep link opens: the Combo form, entry number 11, above the screen.
constexpr int kRewardOfferLevel = 11;
constexpr int kRewardOfferZOrder = 10000;
constexpr float kRedemptionDelay = 0.1f;

// The running screen's main layer while it is on the stage; null during a fade or when
// nothing runs, so that a late call-back is dropped.
Node* runningMainLayer() {
    Director* d = Director::peekInstance();
    Scene* scene = d ? d->getRunningScene() : nullptr;
    Node* main = scene ? scene->getChildByTag(kMainLayerTag) : nullptr;
    return main && main->isRunning() ? main : nullptr;
}

}  // namespace

void registerSocialGlue() { GameHooks::shared().setupSocialService = setupSocialGlue; }

namespace {

// The local service runs the weekly tournament with the deadline and the prizes the
// settings hold at launch.
void configureLocalTournament(ktplay::LocalSocialService& local) {
    UserDefault* store = UserDefault::getInstance();
    ktplay::LocalSocialService::TournamentPrizes prizes;
    for (GameModeTypes mode : {kGameModeClassic, kGameModeCombo}) {
        const bool combo = mode == kGameModeCombo;
        auto& places = prizes[combo ? "Combo_Leaderboard" : "Classic_Leaderboard"];
        // One cell of the table stands for all of it: a nonzero item type stored at (1, 1) means
        // that this mode's prizes are in the settings. With zero there, every place takes its
        // built-in prize.
        const bool stored = store->getIntegerForKey((combo ? settings::comboBonusItemTypeKey(1, 1) : settings::classicBonusItemTypeKey(1, 1)).c_str()) != 0;
        for (int tier = 0; tier < leaderboard_rules::kPrizeTiers; ++tier)
            for (int item = 0; item < leaderboard_rules::kPrizeItems; ++item) {
                // p is a copy, so overwriting its fields below leaves the built-in table
                // unchanged.
                leaderboard_rules::Prize p = leaderboard_rules::builtInPrizeTable(mode)[size_t(tier)][size_t(item)];
                if (stored) {
                    p.itemType = int(store->getIntegerForKey((combo ? settings::comboBonusItemTypeKey(tier, item) : settings::classicBonusItemTypeKey(tier, item)).c_str()));
                    p.propsType = int(store->getIntegerForKey((combo ? settings::comboBonusPropsTypeKey(tier, item) : settings::classicBonusPropsTypeKey(tier, item)).c_str()));
                    p.count = int(store->getIntegerForKey((combo ? settings::comboBonusItemCountKey(tier, item) : settings::classicBonusItemCountKey(tier, item)).c_str()));
                }
                const std::string name = leaderboard_rules::rewardNameOf(mode, p);
                // Prizes without a name or with a count of zero or less are left out, so a tier
                // can end up with fewer than kPrizeItems entries, or with none.
                if (!name.empty() && p.count > 0) places[size_t(tier)].push_back({name, p.count});
            }
    }
    local.setTournament(int(store->getIntegerForKey(settings::kWeeklyTouramentDeadDayKey)), std::move(prizes));
}

}  // namespace

void setupSocialGlue(GameApp* app) {
    // A service that is already installed keeps its own tournament. The local one is configured
    // before it is handed over, because the move leaves this function without a pointer to it.
    if (!ktplay::socialService()) {
        auto local = std::make_unique<ktplay::LocalSocialService>();
        configureLocalTournament(*local);
        ktplay::setSocialService(std::move(local));
    }

    KTPlayC::setViewDidDisappearCallback(social_glue::disappearCallback);
    KTPlayC::setDidDispatchRewardsCallback(social_glue::dispatchRewardsViaKTPlay);
    KTPlayC::setDeepLinkCallback(social_glue::ktDeepLinkCallback);
    KTPlayC::setActivityStatusChangedCallback(social_glue::ktActivityStatusChangedCallback);
    KTPlayC::setLoginStatusChangedCallback(social_glue::ktloginStatusChangedCallBack);

    // The call-backs above are free functions and need no controller. The observers use it as
    // their target, so without one the set-up ends here.
    if (!app) return;
    NotificationCenter* nc = NotificationCenter::getInstance();
    // A second launch replaces the observers instead of doubling them.
    nc->removeObserver(app, "DownloadHeadIcon");
    nc->removeObserver(app, "LoginWithBonus");
    nc->removeObserver(app, "DeepLinkState");
    nc->addObserver(app, social_glue::downloadHeadIcon, "DownloadHeadIcon");
    nc->addObserver(app, social_glue::loginWithBonus, "LoginWithBonus");
    nc->addObserver(app, social_glue::deepLinkStateCatcher, "DeepLinkState");
}

namespace social_glue {

void disappearCallback() { GameSoundManager::getInstance()->playEffectEx("PubCloseAds.caf.OGG"); }

void dispatchRewardsViaKTPlay(const KTRewardItemC* items, int count) {
    // The grant needs a hook and a non-empty list, but the sound below plays in either case.
    if (auto grant = GameHooks::shared().social.dispatchRewardsViaKTPlay; grant && items && count > 0) grant(items, count);
    GameSoundManager::getInstance()->playEffectEx("NewMessageFX.caf.OGG", false, 1.0f, 0.0f, 0.35f);
}

void ktDeepLinkCallback(const char* link) {
    if (!link) return;
    if (std::strcmp(link, "Redemption_Code") == 0) {
        NotificationCenter::getInstance()->postNotification("DeepLinkState");
        return;
    }
    if (std::strcmp(link, "Reward_Offer") == 0) {
        Node* main = runningMainLayer();
        const auto createOffer = SceneDirectory::shared().rewardOfferLayer;
        // The link is dropped, not kept for later, when no main layer is on the stage or no screen
        // has supplied the factory for the offer.
        if (!main || !createOffer) return;
        RefPtr<Node> offer = createOffer(main, kGameModeCombo, kRewardOfferLevel);
        if (offer) main->addChild(offer.get(), kRewardOfferZOrder);
    }
}

void ktActivityStatusChangedCallback(bool hasNewActivities) {
    // The flag is stored before the screen is looked up. During a fade the lookup gives null, the
    // cast passes it on, and the news survives only in this flag.
    GameApp::_iskTplayActivityStatusChanged = hasNewActivities;
    if (auto* screen = dynamic_cast<PublicSceneProtocol*>(runningMainLayer())) screen->ktplayActivityStatusChanged();
}

void ktloginStatusChangedCallBack(bool isLoggedIn, const KTUserC* user) {
    // user goes on unchecked, so the hook itself has to deal with a null one.
    if (auto handle = GameHooks::shared().social.ktloginStatusChangedCallBack) handle(isLoggedIn, user);
}

void deepLinkStateCatcher(Ref*) { GameApp::shared()->createGlobalSchedler(showRedemptionWindows, 0, 0, kRedemptionDelay); }

void showRedemptionWindows(float) {
    KTPlayC::showRedemptionView();
    // Ends the global timer that deepLinkStateCatcher started, once the window has been asked for.
    GameApp::shared()->cleanGlobalSchedler();
}

void downloadHeadIcon(Ref* sender) {
    // The address travels as an engine::String inside the notification; a null sender or one of
    // another type is ignored.
    auto* address = dynamic_cast<engine::String*>(sender);
    if (auto download = GameHooks::shared().social.downloadHeadIcon; download && address) download(address->value);
}

void loginWithBonus(Ref* sender) {
    if (auto grant = GameHooks::shared().social.loginWithBonus) grant(sender);
}

}  // namespace social_glue
