// Launch steps and shutdown work that belong to the network, social and server-time
// sub-systems. Each one hands over to its sub-system once that exists in this build.
#include "app/GameApp.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "platform/AdsUtility.h"
#include "sound/GameSoundManager.h"

void GameApp::checkServerConfigUpdata(int serverKind) {
    // The remote configuration client is not part of this build yet: the game plays on
    // its built-in defaults.
    (void)serverKind;
}

void GameApp::setupKTPlayConfig() {
    if (setupSocialService) setupSocialService(this);
}

void GameApp::beginCheckServerTime(bool clearCachedDate) {
    // No server-time check in this build yet: daily features wait for it.
    (void)clearCachedDate;
}

void GameApp::teardownServices() {
    engine::NotificationCenter* nc = engine::NotificationCenter::getInstance();
    nc->removeObserver(this, "DownloadHeadIcon");
    nc->removeObserver(this, "LoginWithBonus");
    nc->removeObserver(this, "DeepLinkState");
    AdsUtility::destroyInstance();
    engine::HttpClient::destroyInstance();
    GameSoundManager::destroyInstance();
}
