#pragma once
// A sprite that shows a placeholder at once and the picture downloaded from a web address
// when it arrives: a leaderboard row's picture (bound to its table row), or the player's
// picture (kept in the writable folder, so that the next showing needs no download).
#include <string>

#include "app/GameTypes.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"

class RemoteSprite : public engine::Sprite {
public:
    // Null when the placeholder cannot be made.
    static engine::RefPtr<RemoteSprite> createWithSpriteFromUrl(ScaleSpriteTypes kind, const std::string& address,
                                                                const std::string& placeholder,
                                                                engine::TableView* tableView, int row,
                                                                bool placeholderFromFrameCache,
                                                                const std::string& savePath, bool scalePlaceholder);
    // A cached frame scaled for its kind, with no download.
    static engine::RefPtr<RemoteSprite> createWithSpriteFrameName(ScaleSpriteTypes kind, const std::string& frameName);
    ~RemoteSprite() override;

    void requestRemoteImage(const std::string& address, const std::string& savePath);
    // From now on the answer of the running request is ignored.
    void stopRequest();
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    bool isRequestRunning() const { return _request && !_done; }
    const char* getDescription() const override { return "RemoteSprite"; }

private:
    bool initWithPlaceholder(ScaleSpriteTypes kind, const std::string& placeholder, bool fromFrameCache, bool scale);
    void showPicture(const engine::RefPtr<engine::Texture2D>& texture);
    void download(const std::string& address);

    ScaleSpriteTypes _kind = kScaleSpriteOriginal;
    float _scaleRatio = 1.0f;
    engine::WeakPtr<engine::TableView> _tableView;
    bool _bound = false;
    int _row = -1;
    std::string _savePath;
    std::string _fileName;
    engine::RefPtr<engine::HttpRequest> _request;
    bool _done = true;
};
