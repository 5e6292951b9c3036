/*
 * Thin adapters through which the social screens reach the server clock and the remote pictures.
 * The functions hold no state: they translate their arguments into calls on GameApp, UtilityTool
 * or RemoteSprite.
 */
#include "social/SocialBridge.h"

#include "app/GameApp.h"
#include "app/UtilityRemote.h"
#include "social/RemoteSprite.h"

using namespace engine;

namespace social_bridge {

bool isDailyFeatureOpen(const char* flagKey, const char* timeKey) {
    return UtilityTool::isCurrentValidTimeForDailyFeature(flagKey, timeKey);
}

void saveCurrentDate(const char* timeKey) {
    GameApp* app = GameApp::shared();
    // Without a current time nothing is written, so the date stored under timeKey stays as it was.
    if (const std::tm* now = app->getCurrentTime(false)) app->saveCurrentTime(*now, app->_serverDateText, timeKey);
}

std::string tournamentCountdownText() {
    const std::tm* now = GameApp::shared()->getCurrentTime(true);
    // An unknown time gives an empty text, so a caller must be ready to show none.
    return now ? UtilityTool::getTimeIntervalFromWeekEnd(now->tm_wday, now->tm_hour, now->tm_min) : std::string();
}

RefPtr<Sprite> createPlayerPicture(ScaleSpriteTypes kind, const std::string& address, const std::string& placeholderFrame,
                                   TableView* table, int row) {
    RefPtr<RemoteSprite> picture =
        RemoteSprite::createWithSpriteFromUrl(kind, address, placeholderFrame, table, row, true, "", true);
    return RefPtr<Sprite>(picture.get());
}

void stopPlayerPicture(Sprite* picture) {
    // The cast gives null for a null picture and for a plain sprite, so both are ignored.
    if (auto* remote = dynamic_cast<RemoteSprite*>(picture)) remote->stopRequest();
}

void downloadPicture(const std::string& address, const std::string& fileName, const char* versionKey, int version) {
    UtilityTool::asyncDownloadFile(address, nullptr, fileName.c_str(), versionKey, version);
}

}  // namespace social_bridge
