// Launch steps and shutdown work that belong to the network, social and server-time
// sub-systems.
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "engine/Application.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "platform/AdsUtility.h"
#include "sound/GameSoundManager.h"

// The controller passes itself, so the hook can register call-backs and observers on it.
void GameApp::setupKTPlayConfig() {
    if (const auto& setup = GameHooks::shared().setupSocialService) setup(this);
}

// Observers go first, so none of these three notices can reach the controller while the ads,
// network and sound singletons are being destroyed.
void GameApp::teardownServices() {
    engine::NotificationCenter* nc = engine::NotificationCenter::getInstance();
    nc->removeObserver(this, "DownloadHeadIcon");
    nc->removeObserver(this, "LoginWithBonus");
    nc->removeObserver(this, "DeepLinkState");
    AdsUtility::destroyInstance();
    engine::HttpClient::destroyInstance();
    GameSoundManager::destroyInstance();
}
