#include "app/GameScreens.h"

#include "classic/PlayScene.h"
#include "combo/ComboScene.h"
#include "combo/GameOverScene.h"
#include "screens/MainScene.h"
#include "screens/ShopScene.h"
#include "social/LeaderboardLayer.h"
#include "social/RankBookkeeping.h"
#include "social/SocialGlue.h"

void registerGameScreens() {
    registerClassicScreens();
    registerComboScreens();
    registerGameOverScreen();
    registerMenuScreens();
    registerSocialGlue();
    ShopScene::registerShop();
    LeaderboardScene::registerLeaderboard();
    registerRankBookkeeping();
}
