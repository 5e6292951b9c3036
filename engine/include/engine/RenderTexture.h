#pragma once
// An offscreen picture that nodes are drawn into once (a composed share picture, a wheel
// face), then shown through its texture or saved to a file.
//
//     auto rt = RenderTexture::create(400, 300);
//     rt->begin();            // or beginWithClear(colour)
//     rt->renderNode(background);
//     rt->renderNode(label);  // nodes are placed in the picture's pixels, origin bottom-left
//     rt->end();
//     rt->saveToFile("ShareScoreImage.jpg");
//
// Drawing goes through Renderer::beginTarget / endTarget on the director's renderer (or
// the one given to begin). A renderer that makes no pixels (headless runs) leaves a
// transparent picture of the right size, or the clear colour when one was given, so
// everything after it, saving included, still works. Each begin starts a fresh picture.
//
// The texture is made once and keeps its identity: sprites made from it before a later
// begin/end show the new picture.
#include <initializer_list>
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Largest side; bigger sizes are clamped, and sizes below 1 become 1.
    static constexpr int kMaxSide = 4096;

    static RefPtr<RenderTexture> create(int width, int height);

    // Null renderer: the director's, or a headless one when the director has none.
    void begin(Renderer* renderer = nullptr);
    void beginWithClear(const Color4B& clear, Renderer* renderer = nullptr);
    // Draws a node (and its subtree) into the picture, placed by its own transform.
    // Ignored outside begin/end.
    void renderNode(Node* node);
    void end();
    bool isDrawing() const { return _renderer != nullptr; }
    // begin, renderNode for each node, end.
    void render(std::initializer_list<Node*> nodes, const Color4B& clear = Color4B(0, 0, 0, 0),
                Renderer* renderer = nullptr);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Texture2D* getTexture() const { return _texture.get(); }
    const RefPtr<Texture2D>& getTextureRef() const { return _texture; }
    // The picture (RGBA, rows top down, straight alpha).
    const Image& getImage() const { return _texture->getImage(); }
    // The sprite that shows the picture as this node's child (filling its content size).
    Sprite* getSprite() const { return _sprite.get(); }

    // Writes the picture into the writable folder: JPEG for ".jpg"/".jpeg" names, PNG
    // otherwise. False when the name is not a plain safe file name or the write fails.
    bool saveToFile(const std::string& fileName, int jpegQuality = 90) const;
    // The full path saveToFile writes to ("" for unsafe names).
    static std::string pathForFile(const std::string& fileName);

    const char* getDescription() const override { return "RenderTexture"; }

private:
    bool initWithSize(int width, int height);
    void fillClear(Renderer& renderer);

    int _width = 1, _height = 1;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    Renderer* _renderer = nullptr;
    NullRenderer _headless;
    Color4B _clear{0, 0, 0, 0};
};

}  // namespace engine
