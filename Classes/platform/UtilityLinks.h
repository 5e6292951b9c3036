#pragma once
// Opening the store page and the links the remote configuration names.
#include <string>

// How a configured link opens.
enum UrlOpenTypes : int {
    kUrlOpenNone = 0,
    kUrlOpenBrowser = 1,
    kUrlOpenStore = 2,
    kUrlOpenWithBonus = 7,
};

// Which click bonus a link pays: the promotion alert's (0) or the large banner's (1).
enum ClickGetBonusTypes : int {
    kClickBonusAdsAlert = 0,
    kClickBonusHugeBanner = 1,
};

namespace UtilityTool {

// Opens the store page; when that is not possible, says so with a short note.
bool rateThisApp();
// Opens url by its type; type 7 first pays the link's click bonus, once.
void handleUrlType(int type, const std::string& url, const std::string& appId, int bonusKind);
// Only web addresses and store pages are opened (http://, https:// or market://, any letter
// case); intent:, file:, javascript: and other schemes are not.
bool isOpenableAddress(const std::string& url);

}  // namespace UtilityTool
