#include "app/GameScreens.h"

#include "classic/PlayScene.h"
#include "combo/ComboScene.h"
#include "combo/GameOverScene.h"
#include "screens/MainScene.h"
#include "social/SocialGlue.h"

void registerGameScreens() {
    registerClassicScreens();
    registerComboScreens();
    registerGameOverScreen();
    registerMenuScreens();
    registerSocialGlue();
}
