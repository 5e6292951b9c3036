#include "engine/Texture.h"

#include <atomic>

#include "engine/Redraw.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextTextureId{1};
}

RefPtr<Texture2D> Texture2D::createWithImage(Image image, std::string key) {
    RefPtr<Texture2D> tex(new Texture2D());
    tex->_image = std::move(image);
    tex->_key = std::move(key);
    tex->_id = g_nextTextureId.fetch_add(1, std::memory_order_relaxed);
    tex->_version = 1;
    return tex;
}

void Texture2D::updateImage(Image image) {
    _image = std::move(image);
    ++_version;
    redraw::request();
}

Texture2D::~Texture2D() = default;

}  // namespace engine
