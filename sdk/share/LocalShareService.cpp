/*
 * Serves a share by recording the request, writing its picture and note to disk at once, then
 * queueing the start and the result as one main-thread task. The disk work is over before the task
 * is queued, so the task carries just the outcome.
 */
#include "share/LocalShareService.h"

#include <filesystem>
#include <system_error>

#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace share {

bool LocalShareService::keepPicture(const ShareRequest& request) {
    namespace fs = std::filesystem;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path folder = fs::path(files->getWritablePath()) / kFolder;
    // directShare has already stored the request, so numbering starts at 1: a first share to
    // platform 11 gives "share-1-11".
    const std::string stem = "share-" + std::to_string(_shared.size()) + "-" + std::to_string(request.platform);
    std::error_code ec;
    if (!fs::is_regular_file(request.imagePath, ec)) return false;
    fs::create_directories(folder, ec);
    const fs::path picture = folder / (stem + ".jpg");
    // A folder that could not be created is caught here too, as a failed copy.
    fs::copy_file(request.imagePath, picture, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    const std::string note = "platform: " + std::to_string(request.platform) + "\ntitle: " + request.title +
                             "\ntext: " + request.text + "\nlink: " + request.url + "\n";
    if (!files->writeStringToFile(note, (folder / (stem + ".txt")).string())) return false;
    _lastPicture = picture.string();
    return true;
}

void LocalShareService::directShare(const ShareRequest& request, ShareResultCallback callback) {
    _shared.push_back(request);
    // Without a picture nothing is written and the share counts as a success.
    const bool ok = request.imagePath.empty() || keepPicture(request);
    if (!callback) return;
    const int platform = request.platform;
    engine::Director::getInstance()->runOnMainThread([callback, platform, ok] {
        callback(-1, kShareStatusStarted, "");
        callback(platform, ok ? kShareStatusSuccess : kShareStatusFailed, ok ? "" : "the picture could not be shared");
    });
}

}  // namespace share
