#pragma once
// The screens the application controller can enter, as one table of factories. A screen
// registers its factory when its code exists; asking for a screen whose entry is empty
// logs which screen would have been entered and stays where it is.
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

    static SceneDirectory& shared();
};

// Replaces the running scene by `factory`'s scene with a fade through black. Returns false
// (and says which screen it would have entered) when the factory is missing.
bool enterScreen(const SceneDirectory::SceneFactory& factory, float fade, const char* screenName);
