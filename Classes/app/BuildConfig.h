#pragma once
// Built-in addresses and texts that the settings start with and the remote configuration
// may later replace.
#include <array>
#include <cstdint>

#ifndef GLINTRA_TEXTURE_KEY
#define GLINTRA_TEXTURE_KEY 0, 0, 0, 0
#endif

namespace build_config {

// The key of the encrypted texture files, set by the build (GLINTRA_TEXTURE_KEY).
constexpr std::array<uint32_t, 4> kTextureKey = {GLINTRA_TEXTURE_KEY};

// The main configuration server; the desktop's --config-server replaces it.
constexpr const char* kMainServerBaseUrl = "https://config.glintra.app/";
// Written into "kBackServerUrl1Key" when it is empty.
constexpr const char* kBackupServerBaseUrl = "https://config-backup.glintra.app/";
constexpr const char* kMakerWebSite = "https://www.glintra.app/";
constexpr const char* kAppStorePage = "https://play.google.com/store/apps/details?id=com.brightfen.glintra";
// The three sources of the server time, asked in turn: two public web sites, then ours.
constexpr const char* kTimeBackSever[3] = {"https://www.bing.com/", "https://www.baidu.com/", "https://www.glintra.app/"};
// The scripts of the configuration service.
constexpr const char* kConfigScript = "orbelinhub_velmora.php";
constexpr const char* kBonusDataScript = "orbelinhub_velmorabonus.php";
constexpr const char* kRewardDataScript = "orbelinhub_rewardinfo.php";
// Added by the server to "WeeT" and "RevC", taken off before storing.
constexpr int kProtocolOffset = 100;
constexpr const char* kMakerSocialHandle = "@GlintraGame";
// The chat-app share card (two lines, then one line).
constexpr const char* kWeixinShareTitle = "闪星消除\n一起来挑战吧！";
constexpr const char* kWeixinShareDescription = "轻点相同颜色的星星，消除得越多分数越高，快来超越我的最高分！";

}  // namespace build_config
