/*
 * Writes the picture and its note inside the call, then posts the start and the result together,
 * so both are dropped if the service is replaced first. Each step runs only when the one before it
 * succeeded.
 */
#include "umshare/LocalShareService.h"

#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"

namespace umshare {

void LocalShareService::directShare(const ShareContent& content, ShareResultCallback callback) {
    namespace fs = std::filesystem;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const fs::path folder = fs::path(files->getWritablePath()) / kFolder;
    // The counter moves only after both files are written, so a failed share's number is used
    // again, and overwriting lets a retry replace a leftover picture. With two shares written, the
    // next to platform 11 is "share-3-11".
    const std::string stem = "share-" + std::to_string(_written + 1) + "-" + std::to_string(content.platform);
    std::error_code ec;
    bool ok = !content.imagePath.empty() && fs::is_regular_file(content.imagePath, ec);
    if (ok) {
        fs::create_directories(folder, ec);
        fs::copy_file(content.imagePath, folder / (stem + ".jpg"), fs::copy_options::overwrite_existing, ec);
        ok = !ec;
    }
    if (ok) {
        const std::string note = "platform: " + std::to_string(content.platform) + "\ntitle: " + content.title +
                                 "\ntext: " + content.text + "\nlink: " + content.link + "\n";
        ok = files->writeStringToFile(note, (folder / (stem + ".txt")).string());
    }
    if (ok) {
        ++_written;
        _lastPicture = (folder / (stem + ".jpg")).string();
    }
    const int platform = content.platform;
    post([callback = std::move(callback), platform, ok] {
        callback(-1, kShareStatusStart, "");
        callback(platform, ok ? kShareStatusSuccess : kShareStatusFailed, ok ? "" : "the picture could not be shared");
    });
}

}  // namespace umshare
