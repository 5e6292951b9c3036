// The configuration requests and the configuration document: which server is asked, how
// the request is written, and how a reply changes the settings.
#include <rapidjson/document.h>

#include "app/BuildConfig.h"
#include "app/GameApp.h"
#include "app/RemoteConfigMembers.h"
#include "app/RemoteConfigRules.h"
#include "app/SettingsKeys.h"
#include "app/UtilityRemote.h"
#include "app/UtilitySettings.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/UtilityPlatform.h"

using engine::UserDefault;
namespace rc = remote_config;

namespace {
// The tag travels with the request and is how a reply is recognised: onGetFinished accepts the
// configuration tag, onServerDetailFinish the other two.
constexpr const char* kConfigTag = rc::kRequestTypeTagConfigData;
constexpr const char* kBonusTag = rc::kRequestTypeTagBonusData;
constexpr const char* kRewardTag = rc::kRequestTypeTagRewardData;
constexpr const char* kUserAgent = "Glintra";

UserDefault* store() { return UserDefault::getInstance(); }
int stored(const char* key) { return store()->getIntegerForKey(key); }
}  // namespace

// Looks at the configured server alone. The answer loosens or tightens the address checks below
// and decides whether the built-in backup address may be used.
bool GameApp::isDevelopmentServer() const { return rc::isLoopbackHttp(_options.configServer); }

// The backup address is used as stored, with the script name put directly behind it, so it has to
// end in its own separator. Without a usable backup address the call falls through to the main
// server, so a request for the backup server can return the main path.
std::string GameApp::getAppConfigPath(ServerTypeTags server, const char* script) const {
    if (server == kServerTypeBackup) {
        std::string backup = store()->getStringForKey(settings::kBackServerUrl1Key);
        // While developing, the built-in backup server is the development server too.
        if (isDevelopmentServer() && backup == build_config::kBackupServerBaseUrl) backup.clear();
        if (!backup.empty()) return backup + script;
    }
    const std::string base = _options.configServer.empty() ? build_config::kMainServerBaseUrl : _options.configServer;
    // A slash is added only when the base is not empty and lacks one. The base "host" gives
    // "host/updateapp/" plus the script, and "host/" gives the same result.
    return base + (base.empty() || base.back() == '/' ? "" : "/") + "updateapp/" + script;
}

void GameApp::requestURL(const std::string& url, engine::HttpRequest::ResponseCallback callback, const char* tag) {
    auto request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setTag(tag);
    request->setResponseCallback(std::move(callback));
    // The callbacks passed in by checkServerConfigUpdata and getServerDataDetail capture this
    // object, so the request is tied to it as owner.
    request->setOwner(this);
    engine::HttpClient* client = engine::HttpClient::getInstance();
    client->setUserAgent(kUserAgent);
    client->sendImmediate(request.get());
}

namespace {
std::string configQuery(bool withChannel) {
    engine::Application* app = engine::Application::getInstance();
    // Without an application object the language counts as not Chinese and the query says "en".
    const bool chinese = app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
    // The values are matched to the fields of QueryValues by position, so reordering either side
    // would send them under the wrong names.
    rc::QueryValues v{UtilityTool::getPlatformName(), UtilityTool::getPlatformVersion(), UtilityTool::getDeviceModel(),
                      chinese ? "cn" : "en", "Glintra", UtilityTool::getAppVersion(), UtilityTool::getChannel()};
    return rc::buildQuery(v, withChannel);
}
}  // namespace

// Starts the whole update: the reply goes to onGetFinished, which applies the document, and that
// may start further requests through getServerDataDetail. The channel is part of this query but
// not of the detail queries.
void GameApp::checkServerConfigUpdata(int serverKind) {
    const std::string url = getAppConfigPath(ServerTypeTags(serverKind), build_config::kConfigScript) + configQuery(true);
    // The finished URL is checked, not just the base, because the base may come from the stored
    // backup address. A refused URL sends nothing and leaves the settings as they were.
    if (!rc::isTrustedPeerAddress(url, isDevelopmentServer())) {
        engine::logWarning("GameApp", "configuration server not asked: %s", url.c_str());
        return;
    }
    requestURL(url, [this](engine::HttpClient* c, engine::HttpResponse* r) { onGetFinished(c, r); }, kConfigTag);
}

// Prizes and purchase tables share this path and the callback onServerDetailFinish, which tells
// them apart by the tag given here.
void GameApp::getServerDataDetail(ServerTypeTags server, const char* script, const char* tag) {
    const std::string url = getAppConfigPath(server, script) + configQuery(false);
    if (!rc::isTrustedPeerAddress(url, isDevelopmentServer())) return;
    requestURL(url, [this](engine::HttpClient* c, engine::HttpResponse* r) { onServerDetailFinish(c, r); }, tag);
}

void GameApp::onGetFinished(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    // Both servers may be asked, and the first accepted document wins: once _isConfigDataReceived
    // is set, a later reply is dropped before its date or body is read.
    if (!request || request->getTag() != kConfigTag || !response->isSucceed() || _isConfigDataReceived) return;
    const std::string date = UtilityTool::getHeaderDate(response);
    // The server time is taken before the status code is looked at, so a reply such as 404 still
    // supplies its date although its body is ignored.
    if (!date.empty()) checkAndSaveServerTime(date.c_str());
    if (response->getResponseCode() != 200) return;
    rapidjson::Document doc;
    if (!rc::parseObject(response->getResponseDataString(), &doc)) return;
    const std::string& url = request->getUrl();
    // The request URL carries a query behind the path, hence the search for the path inside it.
    // This has to happen before applyConfigDocument, which may store another backup address and so
    // change what getAppConfigPath returns for the backup server.
    if (url.find(getAppConfigPath(kServerTypeMain, build_config::kConfigScript)) != std::string::npos ||
        url.find(getAppConfigPath(kServerTypeBackup, build_config::kConfigScript)) != std::string::npos)
        _isConfigDataReceived = true;
    applyConfigDocument(doc);
}

// Applies the document in a fixed order, because later steps read settings that earlier ones
// wrote. A member that is absent leaves its stored setting alone, so a document may carry just the
// values that change.
void GameApp::applyConfigDocument(const rapidjson::Value& doc) {
    UserDefault* s = store();
    // 5. The backup server, and the prize data when its version rose.
    if (auto backup = rc::readText(doc, "BackUrl1"); backup && rc::isTrustedPeerAddress(*backup, isDevelopmentServer()))
        UtilityTool::setUserDefaultStringForKey(settings::kBackServerUrl1Key, *backup);
    // Read back from the store after the address above was handled, so it is true for a new
    // address as well as for one kept from an earlier run.
    const bool haveBackup = !s->getStringForKey(settings::kBackServerUrl1Key).empty();
    // The new version is stored as pending only. onServerDetailFinish copies it to the real
    // version key after a reply was parsed, so when the download fails the next configuration
    // still finds a higher number and asks again. With 4 stored and 5 received, 5 stays pending
    // until then.
    if (auto v = rc::readInt(doc, "LeaBonV"); v && *v > stored(settings::kLeaderboardBonusInfoVerKey)) {
        getServerDataDetail(kServerTypeMain, build_config::kBonusDataScript, kBonusTag);
        // The backup server is asked at the same time, not after a failure. The received flag in
        // onServerDetailFinish makes the slower reply harmless.
        if (haveBackup) getServerDataDetail(kServerTypeBackup, build_config::kBonusDataScript, kBonusTag);
        UtilityTool::setUserDefaultIntegerForKey(settings::kLeaderboardBonusInfoPreVerKey, *v);
    }
    // 6. Rows per leaderboard, and the leaderboard tip picture.
    rc::applyMember(doc, {"LeCnt", rc::MemberKind::Number, settings::kLeaderboardDisplayCountKey, {}});
    // This version key is raised at once, while the download gets a separate local key together
    // with the same number. The two keys therefore stand for the announced picture and the local
    // one.
    if (auto v = rc::readInt(doc, "LeaTipV"); v && *v > stored(settings::kLeaderboardTipImageVerKey)) {
        UtilityTool::setUserDefaultIntegerForKey(settings::kLeaderboardTipImageVerKey, *v);
        rc::applyMember(doc, {"LeaTipS", rc::MemberKind::NumberFlag, settings::kLeaderboardTipImageSwitchKey, {}});
        if (auto img = rc::readText(doc, "LeaTipImg"))
            UtilityTool::asyncDownloadFile(*img, nullptr, "BonusTipImage.png", settings::kLeaderboardTipImageVerLocalKey, *v);
    }
    // 7. The purchase tables when their version rose.
    if (auto v = rc::readInt(doc, "RewPriV"); v && *v > stored(settings::kRewardOfferInfoVerKey)) {
        getServerDataDetail(kServerTypeMain, build_config::kRewardDataScript, kRewardTag);
        if (haveBackup) getServerDataDetail(kServerTypeBackup, build_config::kRewardDataScript, kRewardTag);
        UtilityTool::setUserDefaultIntegerForKey(settings::kRewardOfferInfoPreVerKey, *v);
    }
    // 8. Tournament, notifications, revive price, wheel, advertising, rating.
    rc::applyMembers(doc, rc::membersBeforeBanner());
    // The cached field is read from the store rather than from the document, so it also gets the
    // earlier value when "WeeAut" is absent. It has to come after the members were applied.
    _wheelSpinAuto = s->getBoolForKey(settings::kWheelSpinAutoKey);
    // 9.-10. The banner and the promotion alert, each when its version rose.
    applyBannerBlock(doc);
    applyAlertBlock(doc);
    // 11. Shop, sharing, links, switches, the QR code picture and the campaigns.
    rc::applyMembers(doc, rc::membersBeforeQrCode());
    // The version key is not written here but handed to the download along with the number. As
    // long as the key keeps its old value, the next configuration requests the picture again.
    if (auto v = rc::readInt(doc, "QcVer"); v && *v > stored(settings::kQrCodeLocalVersionKey))
        if (auto img = rc::readText(doc, "QcImg"))
            UtilityTool::asyncDownloadFile(*img, nullptr, "QrCodeLocal.png", settings::kQrCodeLocalVersionKey, *v);
    rc::applyMembers(doc, rc::membersAfterQrCode());
    // The settings are flushed before the bonus check, which comes last because the update bonus
    // version and details are among the members applied just above.
    s->flush();
    // 12. An update bonus that this configuration makes due.
    checktoDisplayUpdateBonus();
}

// Handles the banner as one unit guarded by "hugeBanVer". With 3 stored, a document with 3 or less
// changes nothing, and one with 4 applies the block and resets its display state.
void GameApp::applyBannerBlock(const rapidjson::Value& doc) {
    using K = rc::MemberKind;
    auto v = rc::readInt(doc, "hugeBanVer");
    if (!v || *v <= stored(settings::kHugeBannerVersionKey)) return;
    UtilityTool::setUserDefaultIntegerForKey(settings::kHugeBannerVersionKey, *v);
    rc::applyMembers(doc, {{"hugeAdsDis", K::TextFlag, settings::kHugeBannerDisplay, {}},
                           {"hugeMenuText", K::Text, settings::kHugeBannerMenuTextKey, {}},
                           {"hugeTextSys", K::NumberFlag, settings::kHugeBannerMenuSysKey, {}},
                           {"hugeBanAddr", K::Text, settings::kHugeBannerUrlAddrKey, {}}});
    // The display switch is read back after being applied, so an absent "hugeAdsDis" falls back on
    // the stored choice. A banner that is switched off costs no picture download.
    if (store()->getBoolForKey(settings::kHugeBannerDisplay))
        if (auto img = rc::readText(doc, "hugeBanImg"))
            UtilityTool::asyncDownloadFile(*img, nullptr, "TopBannerImage.jpg", settings::kHugeBannerLocalVerKey, *v);
    // Being shown is a state of its own beside the display switch, and a new version turns it on
    // again.
    UtilityTool::setUserDefaultBoolForKey(settings::kHugeBannerShow, 1);
    // The open type arrives as text and goes to the text form of the integer setter, unlike
    // "adOpenType" in the alert block, which is read as a number.
    if (auto type = rc::readText(doc, "hugeOpenType"))
        UtilityTool::setUserDefaultIntegerForKey(settings::KHugeOpenTypeKey, *type);
    // "hugeBo" packs two values into one text: "10200" is cut into "1" for the currency and "0200"
    // for the count.
    rc::applyMembers(doc, {{"HugeAppId", K::Text, settings::KHugeOpenAppIdKey, {}},
                           {"hugeAdsF", K::TextFlag, settings::KHugeAdsForce, {}},
                           {"hugeBo", K::Packed, nullptr,
                            {{0, 1, settings::KHugeClickGetBonusCurrencyKey, false},
                             {1, 4, settings::KHugeClickGetBonusCountKey, false}}}});
    // Clears the mark that the bonus was already collected, which belonged to the previous banner
    // version.
    UtilityTool::setUserDefaultBoolForKey(settings::kHugeGetBonusClickedKey, 0);
}

// Works like applyBannerBlock with its own version "adsVer", so banner and alert can be renewed
// independently. It downloads no picture.
void GameApp::applyAlertBlock(const rapidjson::Value& doc) {
    using K = rc::MemberKind;
    auto v = rc::readInt(doc, "adsVer");
    if (!v || *v <= stored(settings::kAdsAlertVersion)) return;
    UtilityTool::setUserDefaultIntegerForKey(settings::kAdsAlertVersion, *v);
    rc::applyMembers(doc, {{"adsUrl", K::Text, settings::kAdsAlertUrl, {}},
                           {"adsTit", K::Text, settings::kAdsAlertTitle, {}},
                           {"adsBody", K::Text, settings::kAdsAlertBody, {}},
                           {"adsLefB", K::Text, settings::kAdsAlertLeftButton, {}},
                           {"adsRigB", K::Text, settings::kAdsAlertRightButton, {}}});
    // Armed again for each higher version. A repeat of the same version returns above and so
    // cannot bring back an alert that was already dealt with.
    UtilityTool::setUserDefaultBoolForKey(settings::kAdsAlertShouldShow, 1);
    rc::applyMembers(doc, {{"adsAleF", K::TextFlag, settings::kAdsAlertShouldForce, {}},
                           {"adOpenAt", K::Number, settings::kAdsAlertDisplayAtLaunchTimeKey, {}},
                           {"adOpenType", K::Number, settings::kAdsAlertOpenTypeKey, {}},
                           {"adBo", K::Packed, nullptr,
                            {{0, 1, settings::kAdsAlertBonusCurrencyKey, false},
                             {1, 4, settings::kAdsAlertBonusCountKey, false}}},
                           {"AleAppId", K::Text, settings::kAdsAlertAppIdKey, {}}});
}
