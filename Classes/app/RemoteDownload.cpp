// Downloads of remote pictures into the writable folder, with their version keys.
#include "app/GameApp.h"
#include "app/HttpRequestEx.h"
#include "app/RemoteConfigRules.h"
#include "app/RemoteImage.h"
#include "app/SettingsKeys.h"
#include "app/UtilityRemote.h"
#include "app/UtilitySettings.h"
#include "engine/HttpClient.h"
#include "engine/UserDefault.h"

namespace UtilityTool {

// Without a callback the reply goes to GameApp's handler, which saves the picture. File name,
// version key and version travel on the request, because the handler runs later and reads them
// back from there.
void asyncDownloadFile(const std::string& url, engine::HttpRequest::ResponseCallback callback, const char* fileName,
                       const char* versionKey, int version) {
    // Any other scheme ends the call silently: nothing is sent and the callback is not run.
    if (!remote_config::isWebAddress(url)) return;
    auto request = HttpRequestEx::create();
    request->setUrl(url);
    if (!callback) {
        GameApp* app = GameApp::shared();
        callback = [app](engine::HttpClient* c, engine::HttpResponse* r) { app->onHttpAsynSaveFileRequestCompleted(c, r); };
        request->setOwner(app);
    }
    request->setResponseCallback(std::move(callback));
    if (fileName) request->setFileName(fileName);
    if (versionKey && *versionKey) request->setVersion(versionKey, version);
    engine::HttpClient::getInstance()->sendImmediate(request.get());
}

}  // namespace UtilityTool

// Works in strict order: decode, save the file, then store the version. A download that fails on
// the way therefore leaves the stored version as it was.
void GameApp::onHttpAsynSaveFileRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    engine::Image image;
    // Also rejects a null response, so it has to come before the response is used below.
    if (!remote_image::decodeDownloadedPicture(response, &image)) return;
    auto* request = dynamic_cast<HttpRequestEx*>(response->getHttpRequest());
    if (!request || request->getFileName().empty()) return;
    if (!remote_image::savePictureToWritableFolder(image, request->getFileName())) return;
    if (!request->getVersionKey().empty()) {
        UtilityTool::setUserDefaultIntegerForKey(request->getVersionKey(), request->getVersion());
        engine::UserDefault::getInstance()->flush();
    }
    // These two pictures are saved under fixed names, so the name from the address is kept in a
    // setting: an address ending in "/p/ab12.png" stores "ab12.png".
    if (request->getFileName() == "PlayerIconFile.png")
        saveDownloadFileNameAsKey(request->getUrl(), settings::kPlayerIconSaveNameKey);
    else if (request->getFileName() == "RankUpUserIcon.png")
        saveDownloadFileNameAsKey(request->getUrl(), settings::kRankUpUserIconNameKey);
}

void GameApp::saveDownloadFileNameAsKey(const std::string& url, const char* key) {
    UtilityTool::setUserDefaultStringForKey(key, remote_config::lastPathComponent(url));
    engine::UserDefault::getInstance()->flush();
}
