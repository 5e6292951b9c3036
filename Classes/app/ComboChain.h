#pragma once
// The decisions of the Combo screen chain (GameApp::checkToEnterNextGameScene): which screen
// follows the one being left, by level, settings and chance. GameApp carries out the effects
// in their order; this file only decides.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/GameTypes.h"

namespace combo_chain {

// What the chain reads. The queries are asked only where the chain needs them, in its own
// order, since some of them write to the store (the daily check) or draw a number.
struct ChainFacts {
    // GameApp::checkWehterPropsUnlockSceneDisplayed(); missing counts as shown.
    std::function<bool()> propsUnlockSceneDisplayed;
    // UtilityTool::isCurrentValidTimeForDailyFeature("kWheelSpinnedKey", "kWheelSpinCurrentTimeKey");
    // missing counts as not available.
    std::function<bool()> wheelAvailableToday;
    // GameApp's automatic-wheel flag ("kWheelSpinAutoKey").
    bool autoWheel = false;
    // RewardOffLayer::isCheckToDisplayRewardOfferLayer(kGameModeCombo); missing counts as false.
    std::function<bool()> rewardOfferWanted;
    // The director has a running scene.
    bool sceneRunning = true;
    // The running scene's main layer (tag 1000) is a GameOverScene.
    bool mainLayerIsGameOver = false;
    // arc4random(); missing draws the highest number.
    std::function<uint32_t()> random32;
    // "kMagicDiamondDisplayChanceKey" and "kMagicDiamondConsumeKey".
    int magicDiamondChance = 0;
    int magicDiamondConsume = 0;
};

enum class ChainEffectKind {
    SwitchSoundGroups,    // soundGroupFrom -> soundGroupTo
    EnterScreen,          // replace the running scene by `screen`, fade through black of `fade` s
    ReplaceToComboScene,  // GameApp::replaceToComboScene()
    AddRewardOfferLayer,  // RewardOffLayer::createLayer(main layer, kGameModeCombo, level) at z 10000
    SetGoingToShowcase,   // the GameOverScene's goingToShowcase flag
};

// UpgradeScene::createScene(form, value, mode, shareFlag, host, levelUpFollows); host is null.
struct UpgradeSceneArgs {
    int form = 0;
    int value = 0;
    GameModeTypes mode = kGameModeCombo;
    bool shareFlag = false;
    bool levelUpFollows = false;
    friend bool operator==(const UpgradeSceneArgs&, const UpgradeSceneArgs&) = default;
};

struct ChainEffect {
    ChainEffectKind kind = ChainEffectKind::EnterScreen;
    int soundGroupFrom = 0;
    int soundGroupTo = 0;
    ComboGameSceneTypes screen = kComboSceneMainMenu;
    float fade = 0.0f;
    UpgradeSceneArgs upgrade;  // for the unlock form of the level-up screen
    int level = 0;             // handed to the reward offer
    int zOrder = 0;
};

constexpr int kRewardOfferZOrder = 10000;

struct ChainDecision {
    std::vector<ChainEffect> effects;
    // The screen entered; the screen being left when nothing was entered.
    ComboGameSceneTypes entered = kComboSceneMainMenu;
};

// The whole decision for leaving `from` at Combo level `level`, following every "go on as".
ChainDecision decideNextGameScene(ComboGameSceneTypes from, int level, const ChainFacts& facts);

}  // namespace combo_chain
