/*
 * Runs the register functions of the screens and services one after another, each filling its own
 * entries. registerCampaigns comes last and sets two of the social hooks.
 */
#include "app/GameScreens.h"

#include "app/GameApp.h"

#include "classic/PlayScene.h"
#include "combo/ComboScene.h"
#include "combo/GameOverScene.h"
#include "screens/MainScene.h"
#include "screens/RewardOffLayer.h"
#include "screens/WheelLayer.h"
#include "social/SocialGlue.h"

void registerGameScreens() {
    registerClassicScreens();
    registerComboScreens();
    registerGameOverScreen();
    registerMenuScreens();
    registerRewardOffer();
    registerWheelScreen();
    registerSocialGlue();
    registerCampaigns();
}
