#pragma once
// The share service as the desktop build has it: no network is reached. A share copies
// the picture into "Shared/" in the writable folder as "share-<n>-<platform>.jpg" with a
// text file of the same name beside it (platform, title, text, link), then reports the
// start and a success for the platform that was chosen. A share without a picture file,
// or one that cannot be written, reports a failure.
#include <string>

#include "umshare/ShareService.h"

namespace umshare {

class LocalShareService : public ShareService {
public:
    static constexpr const char* kFolder = "Shared";

    void directShare(const ShareContent& content, ShareResultCallback callback) override;

    int sharesWritten() const { return _written; }
    // The picture the last successful share wrote ("" before the first).
    const std::string& lastPicturePath() const { return _lastPicture; }

private:
    int _written = 0;
    std::string _lastPicture;
};

}  // namespace umshare
