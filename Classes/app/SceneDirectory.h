#pragma once
// The screens the application controller and the Combo chain can enter, as one table of
// factories, and the facts the chain reads that belong to other screens. The table is part
// of the hook registry (app/GameHooks.h, which says how a screen registers itself) and is
// emptied with it. Asking for a screen whose entry is empty logs which screen would have
// been entered and stays where it is.
#include <functional>
#include <string>

#include "app/ComboChain.h"
#include "engine/Node.h"
#include "engine/Scene.h"

struct SceneDirectory {
    using SceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    SceneFactory mainMenu;
    SceneFactory classicGame;
    SceneFactory comboGame;
    SceneFactory showcase;
    SceneFactory wheel;
    SceneFactory magicDiamond;
    std::function<engine::RefPtr<engine::Scene>(const combo_chain::UpgradeSceneArgs&)> upgrade;
    // The leaderboard screen (Classic board first) and its overlay form over a game screen.
    SceneFactory leaderboard;
    std::function<engine::RefPtr<engine::Node>(engine::Node* host, int mode)> leaderboardOverlay;
    // RewardOffLayer::createLayer(host, mode, level)
    std::function<engine::RefPtr<engine::Node>(engine::Node* host, int mode, int level)> rewardOfferLayer;

    // Facts the Combo chain reads that belong to other screens; empty means "not yet".
    std::function<bool()> wheelAvailableToday;
    std::function<bool(int mode)> rewardOfferWanted;
    // The Combo results screen: is this main layer one, and set its goingToShowcase flag.
    std::function<bool(engine::Node* mainLayer)> isComboResultsScreen;
    std::function<void(engine::Node* mainLayer)> setGoingToShowcase;
    // Pauses a running Combo game (its pause button) when the application goes away.
    std::function<void(engine::Node* mainLayer)> pauseComboGame;

    // The registry's table: GameHooks::shared().screens.
    static SceneDirectory& shared();
};

// Replaces the running scene by `factory`'s scene with a fade through black. Returns false
// (and says which screen it would have entered) when the factory is missing.
bool enterScreen(const SceneDirectory::SceneFactory& factory, float fade, const char* screenName);
