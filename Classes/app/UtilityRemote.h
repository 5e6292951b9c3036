#pragma once
// UtilityTool's calls for downloads and the server time.
#include <string>

#include "engine/HttpRequest.h"

namespace engine {
class HttpResponse;
}

namespace UtilityTool {

// Downloads a picture into the writable folder under fileName; with a version key, the
// version is written into it once the file is saved. Addresses that are not http or
// https are never asked. A null callback means GameApp::onHttpAsynSaveFileRequestCompleted.
void asyncDownloadFile(const std::string& url, engine::HttpRequest::ResponseCallback callback, const char* fileName,
                       const char* versionKey, int version);

// The value of the reply's Date header (the name in any letter case), or "".
std::string getHeaderDate(const engine::HttpResponse* response);

// Whether a daily feature may be used now; a new day clears its used-today flag.
bool isCurrentValidTimeForDailyFeature(const char* flagKey, const char* timeKey);

// The localised text of the time left until the weekly tournament ends.
std::string getTimeIntervalFromWeekEnd(int weekday, int hour, int minute);

}  // namespace UtilityTool
