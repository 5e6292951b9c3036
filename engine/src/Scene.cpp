/*
 * Builds the containers of a scene graph: scenes and layers sized to the director's window, and a
 * layer that draws itself as one coloured rectangle. create() makes the object and runs its init
 * step, which reads the window size once, so a later window change does not reach a node through
 * this code.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    auto s = makeRef<Scene>();
    s->init();
    return s;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

RefPtr<Layer> Layer::create() {
    auto l = makeRef<Layer>();
    l->init();
    return l;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto l = makeRef<LayerColor>();
    l->initWithColor(color, width, height);
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Runs first because it sets the window size, which the requested width and height then
    // replace.
    Layer::init();
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (opacity == 0) return;
    const float w = _contentSize.width, h = _contentSize.height;
    // Takes the opacity and colour passed in, not those stored by initWithColor().
    const Color4B c(color, opacity);
    Vertex v[4] = {{world.apply({0, 0}), {0, 1}, c}, {world.apply({w, 0}), {1, 1}, c},
                   {world.apply({0, h}), {0, 0}, c}, {world.apply({w, h}), {1, 0}, c}};
    // Two triangles share the diagonal between corners 1 and 2.
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Triangles t;
    t.blend = _blend;
    t.vertices = v;
    t.vertexCount = 4;
    t.indices = idx;
    t.indexCount = 6;
    renderer.drawTriangles(t);
}

}  // namespace engine
