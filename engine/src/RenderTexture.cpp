/*
 * Draws nodes into an offscreen target and keeps the picture in a texture that a child sprite
 * shows. A drawing runs as begin() or beginWithClear(), then renderNode() calls, then end(), which
 * moves the pixels into the texture; render() does the whole run in one call. A non-null _renderer
 * marks a drawing in progress and makes a second begin a no-op, while renderNode() and end() do
 * nothing without one.
 */
#include "engine/RenderTexture.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = makeRef<RenderTexture>();
    rt->init();
    rt->initWithSize(width, height);
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    // Both sides stay within 1 to kMaxSide, so a zero or negative size still gives a side of one
    // pixel.
    _width = std::clamp(width, 1, kMaxSide);
    _height = std::clamp(height, 1, kMaxSide);
    _texture = Texture2D::createWithImage(Image::blank(_width, _height, 0));
    _sprite = Sprite::createWithTexture(_texture);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Size(float(_width), float(_height)));
    _sprite->setPosition(float(_width) / 2, float(_height) / 2);
    addChild(_sprite.get());
    return true;
}

void RenderTexture::begin(Renderer* renderer) { beginWithClear(Color4B(0, 0, 0, 0), renderer); }

void RenderTexture::beginWithClear(const Color4B& clear, Renderer* renderer) {
    if (_renderer) return;  // already drawing: the picture in progress goes on
    if (!renderer) renderer = Director::getInstance()->getRenderer();
    // Without a renderer from the caller or the director, drawing goes to _headless, and end()
    // settles what the picture becomes.
    if (!renderer) renderer = &_headless;
    _renderer = renderer;
    _clear = clear;
    _renderer->beginTarget(_width, _height, Vec2());
    if (_clear.a > 0) fillClear(*_renderer);
}

// Premultiplies the clear colour in integers, rounding down: red 200 at alpha 128 becomes 200 *
// 128 / 255 = 100. One/Zero blending then writes it unblended over the whole target.
void RenderTexture::fillClear(Renderer& renderer) {
    // The target holds colours weighted by their alpha; the fill replaces what is there.
    const Color4B c(uint8_t(_clear.r * _clear.a / 255), uint8_t(_clear.g * _clear.a / 255),
                    uint8_t(_clear.b * _clear.a / 255), _clear.a);
    const float w = float(_width), h = float(_height);
    const Vertex v[4] = {{{0, 0}, {0, 1}, c}, {{w, 0}, {1, 1}, c}, {{0, h}, {0, 0}, c}, {{w, h}, {1, 0}, c}};
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Triangles t;
    t.blend = {BlendFactor::One, BlendFactor::Zero};
    t.vertices = v;
    t.vertexCount = 4;
    t.indices = idx;
    t.indexCount = 6;
    renderer.drawTriangles(t);
}

void RenderTexture::renderNode(Node* node) {
    // This render texture itself is refused as a node, since visiting it would draw the target's
    // own sprite into the target.
    if (!_renderer || !node || node == this) return;
    // Holds a reference so the node outlives its own visit.
    RefPtr<Node> keep(node);
    node->visit(*_renderer, AffineTransform::identity(), 255, Color3B::white());
}

void RenderTexture::end() {
    if (!_renderer) return;
    Renderer* r = _renderer;
    _renderer = nullptr;
    Image image = r->endTarget();
    if (image.width != _width || image.height != _height || image.empty()) {
        // No pixels from this renderer: a picture of the right size in the clear colour.
        const uint32_t rgba = (uint32_t(_clear.r) << 24) | (uint32_t(_clear.g) << 16) | (uint32_t(_clear.b) << 8) | _clear.a;
        image = Image::blank(_width, _height, rgba);
    }
    _texture->updateImage(std::move(image));
}

void RenderTexture::render(std::initializer_list<Node*> nodes, const Color4B& clear, Renderer* renderer) {
    if (_renderer) return;
    beginWithClear(clear, renderer);
    for (Node* n : nodes) renderNode(n);
    end();
}

std::string RenderTexture::pathForFile(const std::string& fileName) {
    return FileUtils::getInstance()->writablePathFor(fileName);
}

bool RenderTexture::saveToFile(const std::string& fileName, int jpegQuality) const {
    const std::string path = pathForFile(fileName);
    if (path.empty()) {
        logWarning("render texture", "\"%s\" is not a plain file name; not saved", fileName.c_str());
        return false;
    }
    if (!getImage().saveToFile(path, jpegQuality)) {
        logError("render texture", "could not write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
