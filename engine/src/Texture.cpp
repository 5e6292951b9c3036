/*
 * Keeps a texture's decoded pixels and drops them when they can be read back from disk. Creation
 * gives a fresh id from an atomic counter and version 1; updateImage raises the version and
 * requests a redraw. releasePixels frees pixels only for textures from createFromFile, whose key
 * is the path getImage reloads on its next call.
 */
#include "engine/Texture.h"

#include <atomic>

#include "engine/Redraw.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

RefPtr<Texture2D> Texture2D::createWithImage(Image image, std::string key) {
    RefPtr<Texture2D> tex(new Texture2D());
    tex->_width = image.width;
    tex->_height = image.height;
    tex->_image = std::move(image);
    tex->_key = std::move(key);
    tex->_id = g_nextTextureId.fetch_add(1, std::memory_order_relaxed);
    tex->_version = 1;
    return tex;
}

RefPtr<Texture2D> Texture2D::createFromFile(Image image, std::string path) {
    RefPtr<Texture2D> tex = createWithImage(std::move(image), std::move(path));
    tex->_fromFile = true;
    return tex;
}

const Image& Texture2D::getImage() const {
    if (_released) {
        _released = false;
        Image again;
        if (Image::loadFile(_key, &again) && again.width == _width && again.height == _height) _image = std::move(again);
    }
    return _image;
}

void Texture2D::releasePixels() const {
    if (!_fromFile || _released) return;
    _released = true;
    _image.pixels.clear();
    _image.pixels.shrink_to_fit();
}

void Texture2D::updateImage(Image image) {
    // The new pixels no longer come from the file under _key, so releasePixels must not drop them.
    _fromFile = false;
    _released = false;
    _width = image.width;
    _height = image.height;
    _image = std::move(image);
    ++_version;
    redraw::request();
}

Texture2D::~Texture2D() = default;

}  // namespace engine
