#pragma once
// A share service for tests: records every share and answers with the statuses it was
// told to give (by default the start, then a success), on the next frames like the real
// one. A test may also hold the answer back and deliver it later with finish().
#include <string>
#include <utility>
#include <vector>

#include "umshare/ShareService.h"

namespace umshare {

class ScriptedShareService : public ShareService {
public:
    // The status of the next shares' results, in order; when none is left, success.
    std::vector<int> results;
    // True: keep the call-back instead of answering (finish() answers later).
    bool holdAnswers = false;

    std::vector<ShareContent> shares;
    std::vector<ShareCredentials> credentialsSeen;

    void directShare(const ShareContent& content, ShareResultCallback callback) override {
        shares.push_back(content);
        credentialsSeen.push_back(credentials());
        int status = kShareStatusSuccess;
        if (!results.empty()) {
            status = results.front();
            results.erase(results.begin());
        }
        if (holdAnswers) {
            _held.push_back({content.platform, status, std::move(callback)});
            return;
        }
        answer(content.platform, status, std::move(callback));
    }

    // Answers the oldest held share.
    void finish() {
        if (_held.empty()) return;
        Held h = std::move(_held.front());
        _held.erase(_held.begin());
        answer(h.platform, h.status, std::move(h.callback));
    }
    size_t heldCount() const { return _held.size(); }

private:
    struct Held {
        int platform;
        int status;
        ShareResultCallback callback;
    };
    void answer(int platform, int status, ShareResultCallback callback) {
        post([callback, platform, status] {
            callback(-1, kShareStatusStart, "");
            callback(platform, status, status == kShareStatusSuccess ? "" : "scripted failure");
        });
    }
    std::vector<Held> _held;
};

}  // namespace umshare
