// Launch steps and shutdown work that belong to the network, social and server-time
// sub-systems.
#include "app/BuildConfig.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "platform/AdsUtility.h"
#include "platform/UtilityPlatform.h"
#include "sound/GameSoundManager.h"

namespace {
constexpr const char* kConfigScript = "orbelinhub_velmora.php";
constexpr const char* kConfigTag = "kRequestTypeTagConfigData";
constexpr const char* kUserAgent = "Glintra";
}  // namespace

std::string GameApp::getAppConfigPath(ServerTypeTags server, const char* script) const {
    if (server == kServerTypeBackup) {
        std::string backup = engine::UserDefault::getInstance()->getStringForKey(settings::kBackServerUrl1Key);
        if (!backup.empty()) return backup + script;
    }
    const std::string base = _options.configServer.empty() ? build_config::kMainServerBaseUrl : _options.configServer;
    return base + (base.empty() || base.back() == '/' ? "" : "/") + "updateapp/" + script;
}

void GameApp::requestURL(const std::string& url, engine::HttpRequest::ResponseCallback callback, const char* tag) {
    auto request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback(std::move(callback));
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setUserAgent(kUserAgent);
    client->sendImmediate(request.get());
}

void GameApp::checkServerConfigUpdata(int serverKind) {
    const bool chinese = getCurrentLanguage() == engine::LanguageType::CHINESE;
    // The query values go in as they are, without percent-encoding.
    const std::string url = getAppConfigPath(ServerTypeTags(serverKind), kConfigScript) + "?os=" +
                            UtilityTool::getPlatformName() + "&osVer=" + UtilityTool::getPlatformVersion() +
                            "&device=" + UtilityTool::getDeviceModel() + "&lan=" + (chinese ? "cn" : "en") +
                            "&app=Glintra&appVer=" + UtilityTool::getAppVersion() +
                            "&channel=" + UtilityTool::getChannel();
    // Reading the configuration document comes with the remote-configuration client; until
    // then the game plays on its built-in defaults and the reply is not read.
    requestURL(url, [](engine::HttpClient*, engine::HttpResponse*) {}, kConfigTag);
}

void GameApp::setupKTPlayConfig() {
    if (const auto& setup = GameHooks::shared().setupSocialService) setup(this);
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
