// The start-up pass over the settings: every key with a default gets it when it reads as
// unset (0 or empty), in the catalogue's order.
#include "app/BuildConfig.h"
#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/Application.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"

using engine::UserDefault;

namespace {

// Turns a catalogue value into its build-time text. None and any number outside the enumeration
// give an empty string, never null, so the result can always be made into a std::string.
const char* configuredText(settings::ConfiguredValue v) {
    switch (v) {
    case settings::ConfiguredValue::BackupServerBaseUrl: return build_config::kBackupServerBaseUrl;
    case settings::ConfiguredValue::MakerWebSite: return build_config::kMakerWebSite;
    case settings::ConfiguredValue::AppStorePage: return build_config::kAppStorePage;
    case settings::ConfiguredValue::MakerSocialHandle: return build_config::kMakerSocialHandle;
    case settings::ConfiguredValue::WeixinShareTitle: return build_config::kWeixinShareTitle;
    case settings::ConfiguredValue::WeixinShareDescription: return build_config::kWeixinShareDescription;
    case settings::ConfiguredValue::None: break;
    }
    return "";
}

// Without an application object the device counts as not Chinese.
bool chineseDevice() {
    engine::Application* app = engine::Application::getInstance();
    return app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
}

}  // namespace

// Walks the catalogue once from top to bottom. Order matters: a step that reads settings, such as
// ComputeServerIAPTable, sees only what earlier steps have filled in.
void GameApp::checkUserDefaultKeys() {
    UserDefault* store = UserDefault::getInstance();
    using K = settings::DefaultStepKind;
    for (const settings::DefaultStep& step : settings::userDefaultSteps()) {
        // A step may have no key, and building a std::string from null is undefined, so it becomes
        // an empty one.
        const std::string key = step.key ? step.key : "";
        switch (step.kind) {
        case K::CountLaunch: {
            int n = store->getIntegerForKey(key);
            // Counts up to step.value and then stops. With a value of 3 the launches store 1, 2
            // and 3, and every later one leaves 3.
            if (n <= step.value - 1) UtilityTool::setUserDefaultIntegerForKey(key, n + 1);
            break;
        }
        case K::CoinsIfEmpty:
            // The count is kept as encoded text, so unset means an empty string here and not the
            // number 0.
            if (store->getStringForKey(key).empty()) UtilityTool::setUserDefaultStringForKey(key, coins::encodeCoinCount(step.value));
            break;
        case K::IntIfZero:
            // A stored 0 cannot be told from a missing key, so a setting with this step goes back
            // to its default at the next pass.
            if (store->getIntegerForKey(key) == 0) UtilityTool::setUserDefaultIntegerForKey(key, step.value);
            break;
        case K::LocalizedTextIfEmpty:
            if (store->getStringForKey(key).empty()) UtilityTool::setUserDefaultStringForKey(key, LocalizedString(step.text));
            break;
        case K::ConfiguredTextIfEmpty:
            if (store->getStringForKey(key).empty())
                UtilityTool::setUserDefaultStringForKey(key, configuredText(step.configured));
            break;
        case K::SendBackupConfigRequest: checkServerConfigUpdata(kServerTypeBackup); break;
        case K::FirstLaunchProps:
            // Uses a mark of its own instead of testing the stocks for 0, otherwise props that the
            // player has used up would be refilled at every launch.
            if (!store->getBoolForKey(key)) {
                UtilityTool::setUserDefaultBoolForKey(key, 1);
                for (int p = settings::kFirstLaunchPropsFirst; p <= settings::kFirstLaunchPropsLast; ++p)
                    UtilityTool::setUserDefaultIntegerForKey(settings::powerLocalSaveKey(p), step.value);
            }
            break;
        case K::AdsAlertVersion:
            if (store->getIntegerForKey(key) == 0) {
                UtilityTool::setUserDefaultIntegerForKey(key, step.value);
                // Reset only together with the first version number; on later passes the stored
                // choice stays.
                UtilityTool::setUserDefaultBoolForKey(settings::kAdsAlertShouldShow, 0);
            }
            break;
        case K::WeixinShare:
            // The first key decides for all three: when it is empty, the title and description are
            // overwritten too, even if they hold something.
            if (store->getStringForKey(key).empty()) {
                UtilityTool::setUserDefaultStringForKey(key, build_config::kAppStorePage);
                UtilityTool::setUserDefaultStringForKey(settings::kWeixinShareAppTitleKey, build_config::kWeixinShareTitle);
                UtilityTool::setUserDefaultStringForKey(settings::kWeixinShareAppDescriptionKey,
                                                        build_config::kWeixinShareDescription);
            }
            break;
        case K::KTPlayRegion:
            if (store->getIntegerForKey(key) == 0) {
                UtilityTool::setUserDefaultIntegerForKey(key, step.value);
                // The server choice is made once, along with the region: 0 on a Chinese device, 1
                // on any other. A later change of the device language does not alter it.
                UtilityTool::setUserDefaultBoolForKey(settings::kUsingKTPlayUSServerKey, chineseDevice() ? 0 : 1);
            }
            break;
        case K::ComputeServerIAPTable:
            // Both entries must be non-zero; if one is missing, the flag is false. It is worked
            // out again on each pass and is not stored.
            _useServerIAPTable = store->getIntegerForKey(settings::serverIAPTableKey(0)) != 0 &&
                                 store->getIntegerForKey(settings::serverIAPTableKey(1)) != 0;
            break;
        case K::Flush: store->flush(); break;
        }
    }
}
