/*
 * A sprite that shows a placeholder at once and replaces it when a picture arrives from the web.
 * createWithSpriteFromUrl sets up the placeholder and starts the request; onHttpRequestCompleted
 * decodes the answer and passes the texture to showPicture. A sprite bound to a table row keeps
 * its downloaded picture in the texture cache only. An unbound one writes it to its save path and
 * stores the picture's name, so a later request for the same name can use the file. The pending
 * request points back to the sprite and is disarmed before the sprite goes away.
 */
#include "social/RemoteSprite.h"

#include "app/RemoteConfigRules.h"
#include "app/RemoteImage.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

using namespace engine;

RefPtr<RemoteSprite> RemoteSprite::createWithSpriteFromUrl(ScaleSpriteTypes kind, const std::string& address,
                                                           const std::string& placeholder, TableView* tableView, int row,
                                                           bool placeholderFromFrameCache, const std::string& savePath,
                                                           bool scalePlaceholder) {
    auto s = makeRef<RemoteSprite>();
    // Without a usable placeholder there is no sprite, and no request is started.
    if (!s->initWithPlaceholder(kind, placeholder, placeholderFromFrameCache, scalePlaceholder)) return nullptr;
    s->_tableView = tableView;
    // Remembers that a table was given, so the completion handler can tell a table that has gone
    // from a sprite that never had one.
    s->_bound = tableView != nullptr;
    s->_row = tableView ? row : -1;
    // With any other address the sprite is still returned and simply keeps its placeholder.
    if (remote_config::isWebAddress(address)) s->requestRemoteImage(address, savePath);
    return s;
}

RefPtr<RemoteSprite> RemoteSprite::createWithSpriteFrameName(ScaleSpriteTypes kind, const std::string& frameName) {
    auto s = makeRef<RemoteSprite>();
    if (!s->initWithPlaceholder(kind, frameName, true, true)) return nullptr;
    return s;
}

// The response callback holds a plain this, so a request still under way must be disarmed before
// the object is gone.
RemoteSprite::~RemoteSprite() { stopRequest(); }

bool RemoteSprite::initWithPlaceholder(ScaleSpriteTypes kind, const std::string& placeholder, bool fromFrameCache,
                                       bool scale) {
    RefPtr<SpriteFrame> frame;
    if (fromFrameCache) {
        frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(placeholder);
    } else if (RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(placeholder)) {
        frame = SpriteFrame::createWithTexture(texture);
    }
    // Covers a frame name missing from the cache as well as an image that could not be loaded;
    // both make the create functions return null.
    if (!frame || !initWithSpriteFrame(frame)) return false;
    if (fromFrameCache) _frameName = placeholder;
    _kind = kind;
    // The ratio is recorded even when scale is false and the placeholder keeps its own size.
    _scaleRatio = UtilityTool::getScaleRatioBySize(getContentSize(), kind);
    if (scale) setScale(_scaleRatio);
    return true;
}

void RemoteSprite::requestRemoteImage(const std::string& address, const std::string& savePath) {
    if (!remote_config::isWebAddress(address)) return;
    // Without a save path there is no file to reuse, so this route always downloads.
    if (savePath.empty()) {
        download(address);
        return;
    }
    const std::string name = remote_config::lastPathComponent(address);
    // The key holds the name of the picture last saved. A different name means the file on disk
    // shows something else and cannot be used.
    if (name != UserDefault::getInstance()->getStringForKey(settings::kPlayerIconSaveNameKey)) {
        _savePath = savePath;
        _fileName = name;
        download(address);
        return;
    }
    // The same picture as last time: show the saved file when it still decodes.
    TextureCache::getInstance()->removeTextureForKey(savePath);
    // The cached texture for this path was dropped just before, so addImage has to read the file
    // itself and a broken one is noticed.
    if (FileUtils::getInstance()->isFileExist(savePath))
        if (RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(savePath)) {
            showPicture(texture);
            return;
        }
    // The file is gone or broken: fetch it again and keep it, or it would never come back.
    _savePath = savePath;
    // The completion handler needs both fields: the path to write the file and the name to store
    // afterwards.
    _fileName = name;
    download(address);
}

void RemoteSprite::download(const std::string& address) {
    // A sprite has one live request at most; the earlier one is disarmed before _request is
    // replaced, or its late answer could overwrite the newer picture.
    stopRequest();
    _request = HttpRequest::create();
    _request->setUrl(address);
    _request->setTag("url");
    _request->setOwner(this);
    _request->setResponseCallback([this](HttpClient* c, HttpResponse* r) { onHttpRequestCompleted(c, r); });
    // Set after stopRequest, which may have just set it to true, and before sending, so that the
    // new request can be stopped in turn.
    _done = false;
    HttpClient::getInstance()->sendImmediate(_request.get());
}

void RemoteSprite::stopRequest() {
    // Nothing to do when no request was made or its answer has already been handled.
    if (!_request || _done) return;
    _request->setUrl("");
    // The request may still complete later; the empty callback then runs in place of the one that
    // uses this sprite.
    _request->setResponseCallback([](HttpClient*, HttpResponse*) {});
    _done = true;
}

void RemoteSprite::showPicture(const RefPtr<Texture2D>& texture) {
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
    const float ratio = UtilityTool::getScaleRatioBySize(getContentSize(), _kind);
    setScale(getScale() * ratio);
    _scaleRatio = ratio;
}

void RemoteSprite::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    // On a failed answer the placeholder stays, as it does below when the data cannot be decoded.
    if (!response || !response->isSucceed() || response->getHttpRequest()->getTag().empty()) return;
    _done = true;
    Image image;
    if (!remote_image::decodeDownloadedPicture(response, &image)) return;
    // The prefix keeps pictures cached by address apart from those cached by file path.
    const std::string key = "remote:" + response->getHttpRequest()->getUrl();
    if (_bound) {
        TableView* table = _tableView.get();
        if (!table || !table->getDataSource()) return;  // the board was closed or rebuilt
        RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(std::move(image), key);
        if (!texture) return;
        showPicture(texture);
        if (_row >= 0) table->updateCellAtIndex(_row);
        return;
    }
    if (_savePath.empty()) return;  // an unbound picture without a file is not shown
    // Saved before the image is moved into the cache, because the move gives its contents away. If
    // writing fails, the picture is still shown, but the stored name is left unchanged.
    if (!remote_image::savePictureToPath(image, _savePath)) {
        if (RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(std::move(image), key)) showPicture(texture);
        return;
    }
    if (RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(std::move(image), _savePath)) showPicture(texture);
    // Stored only after the file has been written, so the name does not announce a picture that
    // the file does not hold.
    UserDefault::getInstance()->setStringForKey(settings::kPlayerIconSaveNameKey, _fileName);
    UserDefault::getInstance()->flush();
}
