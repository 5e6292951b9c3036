// The server time: taken from the Date header of replies, kept in local time, and asked of
// three time sources in turn at launch and on coming back from the background.
#include <cstring>
#include <limits>

#include "app/BuildConfig.h"
#include "app/GameApp.h"
#include "app/RemoteConfigRules.h"
#include "app/ServerTimeRules.h"
#include "app/SettingsKeys.h"
#include "app/UtilityRemote.h"
#include "engine/Clock.h"
#include "engine/HttpClient.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"

using engine::UserDefault;

namespace {
constexpr const char* kDateTag = remote_config::kRequestTypeTagDateData;
// Limits both the source index and the number of replies in one round, so
// build_config::kTimeBackSever needs at least this many entries.
constexpr int kTimeSources = 3;

// State 1 means the round of requests has ended, 2 that a request got no usable reply.
void postSwitchState(int state) {
    engine::NotificationCenter::getInstance()->postNotification("SwitchState", engine::Integer::create(state).get());
}
}  // namespace

std::string GameApp::timeSourceAddress(int i) const {
    if (i < 0 || i >= kTimeSources) return {};
    // While developing, the development server answers for all three sources.
    if (isDevelopmentServer()) {
        const std::string& base = _options.configServer;
        return base + (base.back() == '/' ? "" : "/") + "time/" + std::to_string(i + 1);
    }
    return build_config::kTimeBackSever[i];
}

// Goes from text to UTC seconds to local time. Both members change only after the last check, so a
// rejected date leaves the previous time in place.
bool GameApp::checkAndSaveServerTime(const char* dateText) {
    std::tm parsed{};
    if (!dateText || !server_time::parseHttpDate(dateText, &parsed)) return false;
    const int64_t seconds = server_time::internal_timegm(&parsed);
    // Tested before the cast, because time_t may be narrower than 64 bits.
    if (seconds < 0 || seconds > int64_t(std::numeric_limits<time_t>::max())) return false;
    const std::tm local = engine::localTime(time_t(seconds));
    // tm_mday starts at 1, so 0 marks a failed conversion; tm_year counts from 1900, so 2024 is
    // held as 124.
    if (local.tm_mday == 0 || local.tm_year + 1900 < 1970 || local.tm_year + 1900 > 9999) return false;
    _currentTime = local;
    // The received text, or the local time written in the same layout (it says GMT but
    // holds local time): the server picks the variant.
    _serverDateText = UserDefault::getInstance()->getBoolForKey(settings::kKeepServerTimeBugKey)
                          ? std::string(dateText)
                          : server_time::formatHttpDate(local);
    return true;
}

// Returns a pointer to a member, which a later time update or call can overwrite; copy the value
// to keep it. If any condition for UTC fails, the local time is returned.
std::tm* GameApp::getCurrentTime(bool preferUTC) {
    std::tm parsed{};
    if (preferUTC && UserDefault::getInstance()->getBoolForKey(settings::kUsingKTPlayUSServerKey) &&
        server_time::parseHttpDate(_serverDateText, &parsed) &&
        server_time::utcFromSeconds(server_time::internal_timegm(&parsed), &_preferredTime))
        return &_preferredTime;
    return &_currentTime;
}

// Sets the running time and stores the text under `key`, where isCurrentValidTimeForDailyFeature
// later parses it as the day of the last use.
void GameApp::saveCurrentTime(const std::tm& time, const std::string& dateText, const char* key) {
    _currentTime = time;
    UserDefault::getInstance()->setStringForKey(key, dateText);
    UserDefault::getInstance()->flush();
}

// Matches the zeroed value that beginCheckServerTime leaves when told to clear the time.
bool GameApp::isCurrentTimeBlank() const { return _currentTime.tm_mday == 0 || _currentTime.tm_year == 0; }

// Starts a round at source 0; onGetDateFinished carries it on. The counter and state must be reset
// before the request goes out, since the reply handler relies on both.
void GameApp::beginCheckServerTime(bool clearTime) {
    _serverTimeRetryCount = 0;
    if (clearTime) std::memset(&_currentTime, 0, sizeof _currentTime);
    _serverTimeState = 0;
    const std::string url = timeSourceAddress(0);
    if (!remote_config::isTrustedPeerAddress(url, isDevelopmentServer())) return;
    requestURL(url, [this](engine::HttpClient* c, engine::HttpResponse* r) { onGetDateFinished(c, r); }, kDateTag);
}

void GameApp::onGetDateFinished(engine::HttpClient*, engine::HttpResponse* response) {
    // No reply at all ends the round at once with state 2; the remaining sources are not asked.
    if (!response || response->getResponseCode() == -1) {
        _serverTimeState = 2;
        postSwitchState(2);
        return;
    }
    // Counted before use, so the count is also the index of the next source: after the first reply
    // it is 1 and source 1 is asked, after the third it is 3 and the round stops.
    ++_serverTimeRetryCount;
    const std::string date = UtilityTool::getHeaderDate(response);
    const bool taken = checkAndSaveServerTime(date.c_str());
    if (!taken && _serverTimeRetryCount < kTimeSources) {
        requestURL(timeSourceAddress(_serverTimeRetryCount),
                   [this](engine::HttpClient* c, engine::HttpResponse* r) { onGetDateFinished(c, r); }, kDateTag);
        return;
    }
    // Posts once per round. State 1 is reached even when no source gave a valid date, so listeners
    // need isCurrentTimeBlank to tell whether a time is known.
    if (_serverTimeState == 0) {
        _serverTimeState = 1;
        postSwitchState(1);
    }
}

namespace UtilityTool {

std::string getHeaderDate(const engine::HttpResponse* response) {
    if (!response) return {};
    const std::vector<char>& header = response->getResponseHeader();
    // The header bytes are passed with their size, as a vector has no terminating NUL.
    return server_time::headerValue(std::string_view(header.data(), header.size()), "Date");
}

// True while the feature may still be used today: the flag is not set, or the saved day is over. A
// new day clears the flag but leaves the saved time alone, so the answer stays true until a caller
// stores a new time under `timeKey`.
bool isCurrentValidTimeForDailyFeature(const char* flagKey, const char* timeKey) {
    GameApp* app = GameApp::shared();
    UserDefault* store = UserDefault::getInstance();
    std::tm saved{};
    if (!server_time::parseHttpDate(store->getStringForKey(timeKey), &saved)) {
        // Never used: today counts from now.
        app->saveCurrentTime(*app->getCurrentTime(false), app->_serverDateText, timeKey);
        store->flush();
        return !store->getBoolForKey(flagKey);
    }
    // A copy, since getCurrentTime returns a pointer into the app object.
    const std::tm now = *app->getCurrentTime(false);
    store->flush();
    if (server_time::isNewDay(saved, now)) {
        if (store->getBoolForKey(flagKey)) {
            store->setBoolForKey(flagKey, false);
            store->flush();
        }
        return true;
    }
    return !store->getBoolForKey(flagKey);
}

// The countdown rules choose a text key and a number, and the number replaces the first "%d" of
// the localized pattern: "%d days" with 3 becomes "3 days".
std::string getTimeIntervalFromWeekEnd(int weekday, int hour, int minute) {
    engine::Application* a = engine::Application::getInstance();
    const bool chinese = a && a->getCurrentLanguage() == engine::LanguageType::CHINESE;
    const int deadline = UserDefault::getInstance()->getIntegerForKey(settings::kWeeklyTouramentDeadDayKey);
    const server_time::Countdown c = server_time::tournamentCountdown(deadline, weekday, hour, minute, chinese);
    const std::string pattern = LocalizedString(c.key.c_str());
    // The pattern comes from our own strings files; only "%d" is filled in.
    std::string out;
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    // Spliced in rather than run through a format function, so other percent signs in the pattern
    // stay as they are; the 2 skips "%d" itself.
    return pattern.substr(0, at) + std::to_string(c.number) + pattern.substr(at + 2);
}

}  // namespace UtilityTool
