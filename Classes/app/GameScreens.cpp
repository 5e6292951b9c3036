#include "app/GameScreens.h"

#include "classic/PlayScene.h"
#include "social/SocialGlue.h"

void registerGameScreens() {
    registerClassicScreens();
    registerSocialGlue();
}
