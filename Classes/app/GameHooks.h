#pragma once
// The late-bound hooks between the game's parts, all in one registry.
//
// A part that is built on its own (a screen, a service, a rule of another mode) fills its
// entries when the host starts; the part that calls through an entry treats an empty one as
// "not in this build yet" and says so or does nothing, as its comment below tells.
// GameHooks::reset() empties every entry at once. Test fixtures call it before and after
// each test (GameTest does), so a test only sets the entries it needs and never restores
// one by hand.
//
// The table of screens is `screens`; SceneDirectory::shared() is the same table. Registering
// a screen is one line in the screen's register function, which registerGameScreens()
// (app/GameScreens.cpp) calls, and so do the tests that want the real screen:
//
//     void registerComboScreens() {
//         SceneDirectory::shared().comboGame = [] { return comboScene::createScene(); };
//     }
//
// The host and the Combo chain then enter it through the table, for example
// enterScreen(SceneDirectory::shared().comboGame, 0.5f, "Combo game").
#include <functional>
#include <string>

#include "app/GameTypes.h"
#include "app/SceneDirectory.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "ktplay/KTPlayTypes.h"

class GameApp;

// Work of the social glue (social/SocialGlue.h) that belongs to other sub-systems; an empty
// entry does nothing.
struct SocialGlueHooks {
    // Grants the rewards (coins and props by name). The glue plays the message sound after it.
    std::function<void(const KTRewardItemC* items, int count)> dispatchRewardsViaKTPlay;
    // The player logged in or out (rank bookkeeping).
    std::function<void(bool isLoggedIn, const KTUserC* user)> ktloginStatusChangedCallBack;
    // "DownloadHeadIcon" arrived with this picture address (posted as an engine::String).
    std::function<void(const std::string& address)> downloadHeadIcon;
    // "LoginWithBonus" arrived.
    std::function<void(engine::Ref* sender)> loginWithBonus;
};

struct GameHooks {
    SceneDirectory screens;
    SocialGlueHooks social;

    // GameApp::setupKTPlayConfig runs it: registers the social-gaming service's call-backs
    // and observers on the controller (registerSocialGlue installs it). Empty: no service.
    std::function<void(GameApp*)> setupSocialService;

    // Builds the shop over `parent` for a currency and mode. Empty until the shop exists;
    // the "+" buttons then say that it is on its way.
    std::function<engine::RefPtr<engine::Node>(engine::Node* parent, CurrentCurrencyType currency,
                                               GameModeTypes mode)>
        createShopLayer;

    // The new-record form of the level-up screen, made by the screen that owns it
    // (UtilityTool::createNewRecordLayerWithFadeEffect shows nothing while it is empty).
    std::function<engine::RefPtr<engine::Node>(engine::Node* host, int score, GameModeTypes mode,
                                               bool levelUpFollows, bool shareFlag)>
        newRecordLayerFactory;

    // The Combo scoring rules that the top bar's level bar reads. Empty: the target counts
    // as unknown and the fixed percentage is 0.
    std::function<int()> comboLevelTargetSource;
    std::function<int()> comboFixedPercentageSource;

    // The Classic screen's handler of the player just below after a rank gain
    // (PlayScene::checkToDisplayRankUp). Empty: the answer is dropped.
    KTLeaderboardCallback rankDownUserCallback;

    static GameHooks& shared();
    // Empties every entry, as before the host registered anything.
    static void reset();
};
