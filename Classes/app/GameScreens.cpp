#include "app/GameScreens.h"

#include "classic/PlayScene.h"
#include "screens/MainScene.h"
#include "social/SocialGlue.h"

void registerGameScreens() {
    registerClassicScreens();
    registerMenuScreens();
    registerSocialGlue();
}
