#include "social/SocialBridge.h"

#include <ctime>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"
#include "engine/Image.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "ui/TextFormat.h"

using namespace engine;

namespace social_bridge {
namespace {

// The date of today as the settings keep dates ("%a, %d %b %Y %H:%M:%S GMT").
std::tm today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return t;
}

std::string httpDate(const std::tm& t) {
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &t);
    return text;
}

bool parseHttpDate(const std::string& text, std::tm& out) {
    std::tm t{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &t);
    if (!end || *end) return false;
    out = t;
    return true;
}

}  // namespace

bool isDailyFeatureOpen(const char* flagKey, const char* timeKey) {
    UserDefault* store = UserDefault::getInstance();
    std::tm saved{};
    const std::tm now = today();
    if (!parseHttpDate(store->getStringForKey(timeKey), saved)) {
        store->setStringForKey(timeKey, httpDate(now));
        store->flush();
        return !store->getBoolForKey(flagKey);
    }
    const bool newDay = saved.tm_year < now.tm_year || saved.tm_mon < now.tm_mon || saved.tm_mday < now.tm_mday;
    if (newDay) {
        if (store->getBoolForKey(flagKey)) {
            store->setBoolForKey(flagKey, false);
            store->flush();
        }
        return true;
    }
    return !store->getBoolForKey(flagKey);
}

void saveCurrentDate(const char* timeKey) { UserDefault::getInstance()->setStringForKey(timeKey, httpDate(today())); }

std::string tournamentCountdownText() {
    const std::tm now = today();
    const int deadline = int(UserDefault::getInstance()->getIntegerForKey(settings::kWeeklyTouramentDeadDayKey));
    const bool chinese = GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE;
    std::string key;
    int n;
    if (now.tm_wday < deadline) key = "LeaderboardTip1_day", n = deadline - now.tm_wday + 1;
    else if (now.tm_wday > deadline) key = "LeaderboardTip1_day", n = deadline + 8 - now.tm_wday;
    else if (now.tm_hour < 23) key = "LeaderboardTip1_hour", n = 23 - now.tm_hour;
    else key = "LeaderboardTip1_minute", n = 60 - now.tm_min;
    if (!chinese) key += n == 1 ? "1" : "2";
    return UtilityTool::formatText(LocalizedString(key), {int64_t(n)});
}

RefPtr<Sprite> createPlayerPicture(ScaleSpriteTypes kind, const std::string& address, const std::string& placeholderFrame,
                                   TableView* table, int row) {
    (void)address;
    (void)table;
    (void)row;
    RefPtr<Sprite> picture = Sprite::createWithSpriteFrameName(placeholderFrame);
    if (!picture) return nullptr;
    picture->setScale(UtilityTool::getScaleRatioBySize(picture->getContentSize(), kind));
    return picture;
}

void stopPlayerPicture(Sprite* picture) { (void)picture; }

void downloadPicture(const std::string& address, const std::string& fileName, const char* versionKey, int version) {
    const std::string path = FileUtils::getInstance()->writablePathFor(fileName);
    if (path.empty()) return;
    std::string key = versionKey;
    GameApp::shared()->requestURL(address, [path, key, version](HttpClient*, HttpResponse* response) {
        if (!response || !response->isSucceed() || response->getResponseCode() != 200) return;
        const std::vector<char>& body = response->getResponseData();
        Image image;
        if (!Image::decode(reinterpret_cast<const uint8_t*>(body.data()), body.size(), &image)) return;
        if (!FileUtils::getInstance()->writeStringToFile(std::string_view(body.data(), body.size()), path)) return;
        UserDefault::getInstance()->setIntegerForKey(key.c_str(), version);
        UserDefault::getInstance()->flush();
    }, "picture");
}

}  // namespace social_bridge
