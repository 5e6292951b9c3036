/*
 * Draws the engine's triangles through SDL_RenderGeometry. drawTriangles() turns design units into
 * pixels and gathers them in one batch, which flush() submits when the texture or blend mode
 * changes and before a clip or layer changes. Masks and offscreen targets sit on a stack of layers
 * that save the mapping, clips and surface size they replace; drawLayer() finds the one that
 * receives drawing. In partial mode drawing is recorded as commands, and endFrame() has them
 * drawn. Textures no longer wanted are retired first and destroyed later, because a pending batch
 * may still point at them.
 */
#include "sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "engine/Log.h"

namespace engine::sdl {

namespace {

// Vertices further out than this (in pixels) are pulled in, so that SDL's rasterisers
// never see numbers they would overflow on.
constexpr float kCoordLimit = 16384;
// Free offscreen layers kept for reuse.
constexpr size_t kFreeLayersKept = 4;

// Failures here can recur on every frame, so each flag lets its message through once. Pass false
// for sdlError when the problem is not SDL's, or the log would show an unrelated SDL error.
void warnOnce(bool& flag, const char* what, bool sdlError = true) {
    if (flag) return;
    flag = true;
    if (sdlError)
        engine::logError("renderer", "%s (%s)", what, SDL_GetError());
    else
        engine::logError("renderer", "%s", what);
}
// One set for the whole process: a second renderer does not repeat a warning the first has logged.
bool gWarnUpload = false, gWarnLayer = false, gWarnRead = false, gWarnUnbalanced = false;

SDL_BlendFactor toSdl(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    }
    // A factor without a case above counts as one.
    return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode premultipliedMode() {
    // result = source + destination * (1 - source alpha), for colour and alpha alike. The source
    // is not multiplied by its alpha, since that has already been done.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Offscreen layers hold colour premultiplied by alpha (that is what blending onto a
// transparent picture produces); the rest of the engine wants straight alpha.
void unpremultiply(uint8_t* p, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, p += 4) {
        unsigned a = p[3];
        if (a == 0) {
            // Without alpha there is no colour to recover, and the division below would be by
            // zero.
            p[0] = p[1] = p[2] = 0;
        } else if (a < 255) {
            // Division rounded to nearest: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128 =
            // 128. The cap catches colour larger than its alpha, which would otherwise wrap round
            // in a byte.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255u, (p[k] * 255u + a / 2) / a));
        }
    }
}

// Exact comparison is enough: equal input corners go through the same arithmetic and come out
// identical.
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

float clampCoord(float v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _r(renderer) {
    if (_r) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(_r, &info) == 0) {
            _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            _targetsSupported = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
            // Zero means SDL names no limit, and the field then keeps its default.
            if (info.max_texture_width > 0) _maxTextureWidth = info.max_texture_width;
            if (info.max_texture_height > 0) _maxTextureHeight = info.max_texture_height;
            // The renderer's own 32-bit format with alpha: no conversion at draw time.
            for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
                Uint32 f = info.texture_formats[i];
                // FourCC formats (YUV and the like) are ruled out first, because the alpha and
                // bit-depth macros describe packed formats.
                if (!SDL_ISPIXELFORMAT_FOURCC(f) && SDL_ISPIXELFORMAT_ALPHA(f) && SDL_BITSPERPIXEL(f) == 32) {
                    _textureFormat = f;
                    break;
                }
            }
        }
        // Whether custom blend modes work is found out by setting one and seeing if SDL accepts
        // it. The old mode is put back afterwards.
        SDL_BlendMode old = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(_r, &old);
        _customBlend = SDL_SetRenderDrawBlendMode(_r, premultipliedMode()) == 0;
        SDL_SetRenderDrawBlendMode(_r, old);

        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_r, &w, &h);
        _surfaceWidth = w;
        _surfaceHeight = h;
    }
    // A usable mapping exists before the first beginFrame(), even without a renderer.
    _mapping = Letterbox::fit(_designSize, _surfaceWidth, _surfaceHeight);
    // Other methods call _clips.back() without a test, so the stack needs this bottom entry at all
    // times.
    _clips = {_mapping.viewport()};
}

SdlRenderer::~SdlRenderer() {
    if (!_r) return;
    // One of the textures about to be destroyed may still be the render target. The SDL_Renderer
    // is not destroyed here; it has to outlive this object, since its textures cannot be destroyed
    // after it.
    SDL_SetRenderTarget(_r, nullptr);
    for (auto& [id, e] : _textures) {
        retire(e.normal);
        retire(e.grey);
    }
    for (auto& l : _layers) {
        retire(l.texture);
        retire(l.stencil);
        retire(l.content);
    }
    for (SDL_Texture* t : _freeLayers) retire(t);
    retire(_composite);
    retire(_white);
    retire(_canvas);
    destroyRetired();
}

// ---- frame ----

void SdlRenderer::setDesignSize(Size s) {
    // An unusable size is ignored and the previous one stays in force.
    if (s.width > 0 && s.height > 0 && std::isfinite(s.width) && std::isfinite(s.height)) _designSize = s;
}

Letterbox SdlRenderer::screenMapping() const {
    // Asks SDL for the size instead of returning _mapping, which inside a target describes another
    // surface and may be older than the last resize.
    int w = 0, h = 0;
    if (_r) SDL_GetRendererOutputSize(_r, &w, &h);
    return Letterbox::fit(_designSize, w, h);
}

void SdlRenderer::beginFrame(const Size& designSize, Color4B clear) {
    if (!_r) return;
    // Leftover triangles go out while the layers, clips and target they were meant for are still
    // in place.
    flush();
    if (!_layers.empty()) warnOnce(gWarnUnbalanced, "a mask or target was left open", false);
    // Layers left open are closed as usual, so their textures go back to the free list and the
    // saved state is restored.
    unwindLayers();
    SDL_SetRenderTarget(_r, nullptr);
    // A window draws only when something changed: let go of dead uploads right away.
    if (++_frame % kSweepInterval == 0) collectGarbage();
    // The batch is flushed and the layers are closed by now, so neither can still draw with a
    // retired texture.
    destroyRetired();

    setDesignSize(designSize);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_r, &w, &h);
    _surfaceWidth = w;
    _surfaceHeight = h;
    _mapping = Letterbox::fit(_designSize, w, h);
    SDL_Rect vp = _mapping.viewport();
    _clips = {vp};
    if (_partial) {
        // Recorded now, drawn where it differs from the last frame at endFrame.
        _inFrame = true;
        _clearColor = clear;
        _recorded.clear();
        return;
    }

    // The fill below obeys the clip, so one left from the last frame would cut it short.
    SDL_RenderSetClipRect(_r, nullptr);
    // The clear colour belongs to the design area. A 640 x 1136 design on a 1280 x 1136 output has
    // scale 1 and viewport {320, 0, 640, 1136}, so the output is cleared to black and that
    // rectangle filled; when the viewport covers everything, one clear does it.
    if (vp.x == 0 && vp.y == 0 && vp.w == w && vp.h == h) {
        clearCurrent(clear);
    } else {
        clearCurrent(Color4B(0, 0, 0, 255));  // the bars
        // The fill must replace the black, not mix with it when the clear colour has alpha.
        SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_r, clear.r, clear.g, clear.b, clear.a);
        if (vp.w > 0 && vp.h > 0) SDL_RenderFillRect(_r, &vp);
    }
    applyClip();
}

void SdlRenderer::endFrame() {
    if (!_r) return;
    // The last batch has to be drawn, or stored in its mask, before the layers are closed.
    flush();
    if (!_layers.empty()) warnOnce(gWarnUnbalanced, "a mask or target was left open", false);
    unwindLayers();
    if (_partial && _inFrame) {
        finishPartialFrame();
    } else {
        // Outside partial mode the frame was drawn in full, so it counts as changed.
        _frameChanged = true;
    }
    _inFrame = false;
}

void SdlRenderer::clearCurrent(Color4B c) {
    // SDL_RenderClear ignores the clip and the blend mode, so the whole current target takes this
    // colour, alpha included. Layers rely on that to start out transparent.
    SDL_SetRenderDrawColor(_r, c.r, c.g, c.b, c.a);
    SDL_RenderClear(_r);
}

// ---- triangles ----

SDL_BlendMode SdlRenderer::blendModeFor(BlendFunc f) const {
    using F = BlendFactor;
    // SDL's built-in modes are tried first, since they need no custom blend support.
    if (f == BlendFunc{F::SrcAlpha, F::OneMinusSrcAlpha}) return SDL_BLENDMODE_BLEND;
    if (f == BlendFunc{F::SrcAlpha, F::One}) return SDL_BLENDMODE_ADD;
    // Both pairs come to source * destination: one scales the source by the destination, the other
    // the destination by the source.
    if (f == BlendFunc{F::DstColor, F::Zero} || f == BlendFunc{F::Zero, F::SrcColor}) return SDL_BLENDMODE_MOD;
    if (f == BlendFunc{F::DstColor, F::OneMinusSrcAlpha}) return SDL_BLENDMODE_MUL;
    if (f == BlendFunc{F::One, F::Zero}) return SDL_BLENDMODE_NONE;
    if (_customBlend) {
        // Alpha accumulates like "over" when the colour is scaled by source alpha.
        SDL_BlendFactor alphaSrc = f.src == F::SrcAlpha ? SDL_BLENDFACTOR_ONE : toSdl(f.src);
        return SDL_ComposeCustomBlendMode(toSdl(f.src), toSdl(f.dst), SDL_BLENDOPERATION_ADD, alphaSrc,
                                          toSdl(f.dst), SDL_BLENDOPERATION_ADD);
    }
    // The software renderer knows only the standard modes: take the nearest.
    if (f.dst == F::One) return SDL_BLENDMODE_ADD;
    if (f.src == F::DstColor || f.dst == F::SrcColor) return SDL_BLENDMODE_MOD;
    return SDL_BLENDMODE_BLEND;
}

const SdlRenderer::Layer* SdlRenderer::drawLayer() const {
    // A pass-through mask has no textures of its own, so whatever is drawn inside it lands on the
    // next layer down. Null means no layer takes the drawing: it goes to the window, or to the
    // canvas during a replay.
    for (auto it = _layers.rbegin(); it != _layers.rend(); ++it)
        if (!(it->kind == Layer::Mask && it->passThrough)) return &*it;
    return nullptr;
}

SdlRenderer::Layer* SdlRenderer::drawLayer() {
    return const_cast<Layer*>(static_cast<const SdlRenderer*>(this)->drawLayer());
}

bool SdlRenderer::dropping() const {
    // Says whether drawing can be skipped because it would not show. The empty clip has to be
    // caught here, as applyClip() does not pass one on to SDL.
    const SDL_Rect& c = _clips.back();
    if (c.w <= 0 || c.h <= 0) return true;
    const Layer* d = drawLayer();
    // The layers above the drawing layer are pass-through masks. Their content is drawn below, but
    // their stencil shapes must not become visible.
    for (auto it = _layers.rbegin(); it != _layers.rend() && &*it != d; ++it)
        if (it->phase == Layer::Stencil) return true;  // the stencil of a mask that is not applied
    // A target that got no texture swallows its drawing; otherwise it would land on the surface
    // underneath.
    return d && d->kind == Layer::Target && !d->texture;
}

SdlRenderer::Bounds* SdlRenderer::trackingBounds() {
    // Masks keep the extent of their stencil and content so that finishMask() can confine its work
    // to that part. Null for the window and for targets, which have no use for it.
    Layer* d = drawLayer();
    if (!d || d->kind != Layer::Mask) return nullptr;
    return d->phase == Layer::Stencil ? &d->stencilBounds : &d->contentBounds;
}

void SdlRenderer::drawTriangles(const Triangles& t) {
    if (!_r || !t.vertices || t.vertexCount <= 0) return;
    if (t.indices && t.indexCount < 3) return;
    if (!t.indices && t.vertexCount < 3) return;
    if (dropping()) return;
    for (int i = 0; i < t.vertexCount; ++i) {
        const Vertex& v = t.vertices[i];
        // One non-finite position drops the whole list. It has to be tested before conversion,
        // since clamping lets NaN through.
        if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return;
    }

    SDL_BlendMode mode = blendModeFor(t.blend);
    SDL_Texture* tex = nullptr;
    if (t.texture) {
        tex = textureFor(t.texture, t.grey);
        // A texture that cannot be uploaded draws nothing, where going on with null would fill the
        // triangles with plain colour.
        if (!tex) return;
    } else if (mode != SDL_BLENDMODE_BLEND) {
        // SDL's software renderer fills untextured rectangles with plain alpha blending
        // whatever mode is set; a white texel takes the mode everywhere.
        tex = whiteTexture();
        if (!tex) return;
    }
    // A recorded command owns its converted vertices and carries the clip and bounds, so it does
    // not depend on the caller's arrays or on later clip changes.
    if (recording()) {
        Command c;
        c.texture = tex;
        if (t.texture) {
            c.textureId = t.texture->getId();
            // Packs version and greyness into one number: version 3 gives 6 in colour and 7 in
            // grey, so a switch between the two also shows as a change.
            c.textureVersion = t.texture->getVersion() * 2 + (t.grey ? 1 : 0);
        }
        c.blend = mode;
        c.clip = _clips.back();
        // A list without one valid triangle leaves no command behind.
        if (!convert(t, c.vertices, c.indices)) return;
        for (const SDL_Vertex& v : c.vertices) c.bounds.add(v.position.x, v.position.y);
        record(std::move(c));
        return;
    }
    // The clip is not compared here because pushClipRect() and popClipRect() flush before they
    // change it.
    if (_haveBatchState && (tex != _batch.texture || mode != _batch.blend)) flush();
    _batch.texture = tex;
    _batch.blend = mode;
    _batch.clip = _clips.back();
    _haveBatchState = true;

    const size_t firstVertex = _batch.vertices.size();
    // On false the batch is as it was before; if it is empty, flush() finds no indices and submits
    // nothing.
    if (!convert(t, _batch.vertices, _batch.indices)) return;
    // Only the newly added vertices are counted. The bounds ignore the clip, which finishMask()
    // applies later.
    if (Bounds* b = trackingBounds()) {
        for (size_t i = firstVertex; i < _batch.vertices.size(); ++i)
            b->add(_batch.vertices[i].position.x, _batch.vertices[i].position.y);
    }
}

bool SdlRenderer::convert(const Triangles& t, std::vector<SDL_Vertex>& verts, std::vector<int>& idx) const {
    // Without custom blend modes, premultiplied colour is drawn as the straight colour it
    // stands for: exact for fills and opaque texels.
    const bool straighten = !_customBlend && t.blend == BlendFunc::alphaPremultiplied();
    auto convertOne = [&](const Vertex& v) {
        Vec2 p = _mapping.toPixels(v.pos);
        SDL_Vertex s;
        // A corner beyond the limit is moved to it, so a very large triangle changes shape instead
        // of being dropped.
        s.position = {clampCoord(p.x), clampCoord(p.y)};
        s.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        // Alpha 0 would divide by zero, and at alpha 255 both forms of the colour are equal.
        if (straighten && s.color.a > 0 && s.color.a < 255) {
            const unsigned a = s.color.a;
            s.color.r = uint8_t(std::min(255u, (s.color.r * 255u + a / 2) / a));
            s.color.g = uint8_t(std::min(255u, (s.color.g * 255u + a / 2) / a));
            s.color.b = uint8_t(std::min(255u, (s.color.b * 255u + a / 2) / a));
        }
        // A bad texture coordinate becomes 0 and the triangle is still drawn.
        s.tex_coord = {std::isfinite(v.uv.x) ? v.uv.x : 0.f, std::isfinite(v.uv.y) ? v.uv.y : 0.f};
        return s;
    };

    const size_t firstVertex = verts.size();
    const size_t firstIndex = idx.size();
    // Indices arrive relative to this list but are stored relative to the shared vector: with 4
    // vertices already in the batch, index 2 becomes 6.
    const int base = int(firstVertex);
    if (t.indices) {
        for (int i = 0; i < t.vertexCount; ++i) verts.push_back(convertOne(t.vertices[i]));
        // An incomplete last triangle is dropped: 8 indices give 6.
        const int n = t.indexCount / 3 * 3;
        for (int i = 0; i < n; i += 3) {
            uint16_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
            // An index past the vertices drops its own triangle and leaves the others.
            if (a >= t.vertexCount || b >= t.vertexCount || c >= t.vertexCount) continue;
            idx.push_back(base + a);
            idx.push_back(base + b);
            idx.push_back(base + c);
        }
    } else {
        // A plain list: share the corners two neighbouring triangles have in common, so
        // that a quad becomes 4 vertices again (the software renderer then draws it as a
        // rectangle blit, which is far faster than two triangles).
        const int n = t.vertexCount / 3 * 3;
        // Positions in verts of the previous triangle's corners, -1 before the first. The corners
        // A B C, C B D are stored as 0 1 2, then 2 and 1 are found again and D becomes 3: indices
        // 0 1 2 2 1 3 over 4 vertices. Only the triangle just before is searched, so the cost
        // stays linear.
        int prev[3] = {-1, -1, -1};
        for (int i = 0; i < n; i += 3) {
            int cur[3];
            for (int k = 0; k < 3; ++k) {
                SDL_Vertex s = convertOne(t.vertices[i + k]);
                cur[k] = -1;
                for (int j = 0; j < 3; ++j)
                    if (prev[j] >= 0 && sameVertex(verts[prev[j]], s)) cur[k] = prev[j];
                if (cur[k] < 0) {
                    cur[k] = int(verts.size());
                    verts.push_back(s);
                }
                idx.push_back(cur[k]);
            }
            std::copy(cur, cur + 3, prev);
        }
    }
    // No triangle survived, so the vertices just added are taken off again and the caller's
    // vectors keep their old length.
    if (idx.size() == firstIndex) {
        verts.resize(firstVertex);
        return false;
    }
    return true;
}

void SdlRenderer::flush() {
    if (!_haveBatchState) return;
    _haveBatchState = false;
    if (!_batch.indices.empty()) {
        Layer* d = drawLayer();
        // Stencil shapes are stored, not drawn: how to draw them depends on the threshold, which
        // arrives with beginMaskedContent(). The clip is stored too, since it may have changed by
        // then.
        if (d && d->kind == Layer::Mask && d->phase == Layer::Stencil) {
            Batch rec;
            rec.texture = _batch.texture;
            rec.blend = _batch.blend;
            rec.clip = _batch.clip;
            rec.vertices = _batch.vertices;
            rec.indices = _batch.indices;
            d->stencilDraws.push_back(std::move(rec));
        } else {
            submit(_batch.texture, _batch.blend, _batch.vertices, _batch.indices);
        }
    }
    // clear() keeps the capacity, so the next batch need not allocate again.
    _batch.vertices.clear();
    _batch.indices.clear();
}

void SdlRenderer::submit(SDL_Texture* tex, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v,
                         const std::vector<int>& idx) {
    if (idx.empty()) return;
    if (tex) {
        // A renderer may refuse a mode; ordinary alpha blending then stands in. The target and
        // clip are not set here: the triangles go to whatever the caller has made current.
        if (SDL_SetTextureBlendMode(tex, blend) != 0) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(_r, blend) != 0) {
        SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(_r, tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
    ++_stats.geometryCalls;
}

// ---- textures ----

SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture, bool grey) {
    // Entries are kept by texture id and hold up to two uploads, one in colour and one in grey,
    // each made the first time it is asked for.
    auto it = _textures.find(texture->getId());
    if (it == _textures.end()) {
        it = _textures.emplace(texture->getId(), TextureEntry{}).first;
        // Texture2D objects are never const themselves; the weak handle only reads.
        it->second.owner = const_cast<Texture2D*>(texture);
        it->second.version = texture->getVersion();
    } else if (it->second.version != texture->getVersion()) {
        TextureEntry& e = it->second;
        // Both uploads show the old pixels. They are retired, not destroyed, because the batch
        // being gathered may still use them.
        retire(e.normal);
        retire(e.grey);
        e.normal = e.grey = nullptr;
        // New pixels deserve a new try, even if the old ones failed.
        e.failed = e.greyFailed = false;
        e.version = texture->getVersion();
    }
    TextureEntry& e = it->second;
    if (grey) {
        if (!e.grey && !e.greyFailed) {
            e.grey = upload(texture->getImage(), true);
            // A failure is remembered, so that a bad image is not converted again for each draw
            // call.
            e.greyFailed = !e.grey;
            // Released only after a successful upload. The colour and grey uploads are
            // independent, so the other one calls getImage() again when it is needed.
            if (e.grey) texture->releasePixels();
        }
        return e.grey;
    }
    if (!e.normal && !e.failed) {
        e.normal = upload(texture->getImage(), false);
        e.failed = !e.normal;
        if (e.normal) texture->releasePixels();
    }
    return e.normal;
}

SDL_Texture* SdlRenderer::upload(const Image& img, bool grey) {
    const int w = img.width, h = img.height;
    if (w <= 0 || h <= 0) return nullptr;
    // Widened before multiplying: 32768 x 32768 pixels take 4294967296 bytes, more than an int
    // holds.
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // A buffer shorter than its stated size would be read past its end below.
    if (img.pixels.size() < bytes) return nullptr;
    if (w > _maxTextureWidth || h > _maxTextureHeight) {
        // warnOnce() prints SDL's current error, so the reason is put there.
        SDL_SetError("%dx%d is larger than the renderer takes", w, h);
        warnOnce(gWarnUpload, "cannot upload a texture");
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(_r, _textureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        warnOnce(gWarnUpload, "cannot upload a texture");
        return nullptr;
    }
    const uint8_t* src = img.pixels.data();
    std::vector<uint8_t> greyPixels;
    if (grey) {
        greyPixels.resize(bytes);
        for (size_t i = 0; i < bytes; i += 4) {
            const uint8_t* p = src + i;
            // The weights add up to 256, so the shift divides by their sum and 128 rounds: white
            // gives (255 * 256 + 128) >> 8 = 255 and pure red gives 77. Alpha is carried over
            // unchanged.
            uint8_t y = uint8_t((77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8);
            greyPixels[i] = greyPixels[i + 1] = greyPixels[i + 2] = y;
            greyPixels[i + 3] = p[3];
        }
        src = greyPixels.data();
    }
    // SDL_UpdateTexture expects the texture's own format. The row length of w * 4 on both sides
    // relies on that format having 32 bits per pixel.
    std::vector<uint8_t> converted(bytes);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, src, w * 4, _textureFormat, converted.data(), w * 4) != 0 ||
        SDL_UpdateTexture(tex, nullptr, converted.data(), w * 4) != 0) {
        warnOnce(gWarnUpload, "cannot upload a texture");
        // The texture is not in any table yet, so it can be destroyed at once.
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, _software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    ++_stats.uploads;
    return tex;
}

SDL_Texture* SdlRenderer::whiteTexture() {
    // White multiplied by the vertex colour leaves that colour as it is, and with a single texel
    // the texture coordinates do not matter.
    if (!_white) {
        Image img;
        img.width = img.height = 1;
        img.pixels = {255, 255, 255, 255};
        _white = upload(img, false);
        if (_white) SDL_SetTextureScaleMode(_white, SDL_ScaleModeNearest);
    }
    return _white;
}

void SdlRenderer::retire(SDL_Texture* texture) {
    // Null is accepted, so callers can pass slots that were never filled.
    if (texture) _retired.push_back(texture);
}

void SdlRenderer::destroyRetired() {
    for (SDL_Texture* t : _retired) SDL_DestroyTexture(t);
    _retired.clear();
}

void SdlRenderer::collectGarbage() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The weak handle does not keep the Texture2D alive; once it has expired, nothing can ask
        // for these uploads again.
        if (it->second.owner.expired()) {
            retire(it->second.normal);
            retire(it->second.grey);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- clipping ----

void SdlRenderer::applyClip() {
    // An empty clip is not passed to SDL, whose old clip then stays set; dropping() discards the
    // triangles meanwhile.
    const SDL_Rect& c = _clips.back();
    if (c.w > 0 && c.h > 0) SDL_RenderSetClipRect(_r, &c);
}

void SdlRenderer::pushClipRect(const Rect& world) {
    if (!_r) return;
    // The triangles gathered so far belong to the old clip.
    flush();
    Vec2 a = _mapping.toPixels(world.origin);
    // The flip of y swaps top and bottom, hence the min and max below. With scale 1 on a 640 x
    // 1136 output, a 100 x 50 rectangle at (10, 20) has corners (10, 1116) and (110, 1066) and
    // becomes {10, 1066, 100, 50}.
    Vec2 b = _mapping.toPixels({world.getMaxX(), world.getMaxY()});
    SDL_Rect r{0, 0, 0, 0};
    if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) {
        int x0 = int(std::lround(clampCoord(std::min(a.x, b.x))));
        int x1 = int(std::lround(clampCoord(std::max(a.x, b.x))));
        int y0 = int(std::lround(clampCoord(std::min(a.y, b.y))));
        int y1 = int(std::lround(clampCoord(std::max(a.y, b.y))));
        SDL_Rect want{x0, y0, x1 - x0, y1 - y0};
        // A clip can only narrow the one beneath it. With no overlap, or a corner that is not
        // finite, it is empty, yet it is still pushed so that pops stay paired.
        if (!SDL_IntersectRect(&want, &_clips.back(), &r)) r = {0, 0, 0, 0};
    }
    _clips.push_back(r);
    applyClip();
}

void SdlRenderer::popClipRect() {
    // The bottom entry covers the surface and must stay; a surplus pop is ignored.
    if (!_r || _clips.size() <= 1) return;
    flush();
    _clips.pop_back();
    applyClip();
}

// ---- layers ----

SDL_Texture* SdlRenderer::currentSdlTarget() const {
    const Layer* d = drawLayer();
    // A null target is SDL's name for the window.
    if (!d) return _replaying ? _canvas : nullptr;
    if (d->kind == Layer::Target) return d->texture;
    return d->phase == Layer::Stencil ? d->stencil : d->content;
}

void SdlRenderer::applyTarget() {
    // The order matters: SDL changes the clip along with the target, so the clip is set
    // afterwards.
    SDL_SetRenderTarget(_r, currentSdlTarget());
    applyClip();
}

SDL_Texture* SdlRenderer::acquireLayer(int w, int h) {
    if (!_targetsSupported || w <= 0 || h <= 0) return nullptr;
    for (auto it = _freeLayers.begin(); it != _freeLayers.end(); ++it) {
        int tw = 0, th = 0;
        SDL_QueryTexture(*it, nullptr, nullptr, &tw, &th);
        // Only an exact size will do, since layers are drawn pixel for pixel. A reused layer still
        // holds its old picture, so the caller has to clear or overwrite it.
        if (tw == w && th == h) {
            SDL_Texture* t = *it;
            _freeLayers.erase(it);
            return t;
        }
    }
    SDL_Texture* t = SDL_CreateTexture(_r, _textureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        warnOnce(gWarnLayer, "cannot make an offscreen layer");
        return nullptr;
    }
    // Layers wait in the free list in this mode; code that changes it for a copy has to put it
    // back.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

void SdlRenderer::releaseLayer(SDL_Texture* t) {
    if (!t) return;
    _freeLayers.push_back(t);
    // The layer that has been free longest goes first.
    if (_freeLayers.size() > kFreeLayersKept) {
        retire(_freeLayers.front());
        _freeLayers.erase(_freeLayers.begin());
    }
}

bool SdlRenderer::readRect(SDL_Texture* target, const SDL_Rect& r, std::vector<uint8_t>* rgba) {
    // Leaves `target` as the render target, so the caller has to set its own again. On failure the
    // buffer has the right size but its contents should not be used.
    rgba->assign(size_t(r.w) * size_t(r.h) * 4, 0);
    if (SDL_SetRenderTarget(_r, target) != 0 ||
        SDL_RenderReadPixels(_r, &r, SDL_PIXELFORMAT_RGBA32, rgba->data(), r.w * 4) != 0) {
        warnOnce(gWarnRead, "cannot read pixels back");
        return false;
    }
    return true;
}

void SdlRenderer::unwindLayers() {
    // Innermost first, so that a mask is drawn onto the surface it was opened on before that one
    // is closed.
    while (!_layers.empty()) {
        if (_layers.back().kind == Layer::Mask)
            endMask();
        else
            endTarget();
    }
}

void SdlRenderer::beginStencil() {
    if (!_r) return;
    if (recording()) {
        Command c;
        c.kind = Command::BeginStencil;
        record(std::move(c));
        return;
    }
    flush();
    Layer l;
    l.kind = Layer::Mask;
    l.phase = Layer::Stencil;
    // The state that endMask() puts back, which also undoes clips pushed inside the mask and never
    // popped.
    l.savedMapping = _mapping;
    l.savedClips = _clips;
    l.savedWidth = _surfaceWidth;
    l.savedHeight = _surfaceHeight;
    const Layer* d = drawLayer();
    // A mask opened while another one is still taking its stencil is not applied: its content
    // becomes part of the outer stencil and its own stencil is dropped.
    bool insideStencil = d && d->kind == Layer::Mask && d->phase == Layer::Stencil;
    if (insideStencil || dropping()) {
        l.passThrough = true;
    } else {
        // Both layers are as large as the surface, so pixel positions and clips hold in them
        // unchanged.
        l.stencil = acquireLayer(_surfaceWidth, _surfaceHeight);
        l.content = acquireLayer(_surfaceWidth, _surfaceHeight);
        // Without both layers the content is drawn unmasked on the surface below. Whichever one
        // was obtained goes back.
        if (!l.stencil || !l.content) {
            releaseLayer(l.stencil);
            releaseLayer(l.content);
            l.stencil = l.content = nullptr;
            l.passThrough = true;
        }
    }
    _layers.push_back(std::move(l));
}

void SdlRenderer::beginMaskedContent(float alphaThreshold, bool inverted) {
    if (recording()) {
        Command c;
        c.kind = Command::BeginContent;
        c.threshold = alphaThreshold;
        c.inverted = inverted;
        record(std::move(c));
        return;
    }
    if (!_r || _layers.empty()) return;
    Layer& top = _layers.back();
    // A call out of turn, such as a second one for the same mask, is ignored.
    if (top.kind != Layer::Mask || top.phase != Layer::Stencil) return;
    flush();  // the last stencil batch into the recording
    // Must follow the flush: in the content phase flush() would draw the batch instead of storing
    // it.
    top.phase = Layer::Content;
    // NaN would fail every comparison, so it counts as 1, which selects plain coverage.
    top.threshold = std::isnan(alphaThreshold) ? 1.f : alphaThreshold;
    top.inverted = inverted;
    if (top.passThrough) return;

    // The stencil, now that we know how to draw it.
    SDL_SetRenderTarget(_r, top.stencil);
    clearCurrent(Color4B(0, 0, 0, 0));
    // From 1 upwards alpha is not tested: shapes are drawn in opaque white without blending, so
    // each pixel they touch ends at alpha 255. Below 1 they are drawn with their textures, and
    // finishMask() tests the alpha that results.
    const bool coverage = top.threshold >= 1;
    for (Batch& b : top.stencilDraws) {
        if (b.clip.w <= 0 || b.clip.h <= 0) continue;
        SDL_RenderSetClipRect(_r, &b.clip);
        if (coverage) {
            for (SDL_Vertex& v : b.vertices) v.color = {255, 255, 255, 255};
            submit(whiteTexture(), SDL_BLENDMODE_NONE, b.vertices, b.indices);
        } else {
            submit(b.texture, SDL_BLENDMODE_BLEND, b.vertices, b.indices);
        }
    }
    top.stencilDraws.clear();
    // From here on content goes to its own layer, under the clip now in force.
    SDL_SetRenderTarget(_r, top.content);
    clearCurrent(Color4B(0, 0, 0, 0));
    applyClip();
}

void SdlRenderer::endMask() {
    if (recording()) {
        Command c;
        c.kind = Command::EndMask;
        record(std::move(c));
        return;
    }
    if (!_r || _layers.empty() || _layers.back().kind != Layer::Mask) return;
    flush();
    // Taken off the stack before finishMask() runs, so that drawLayer(), the clips and the surface
    // size there describe the surface the mask goes onto.
    Layer layer = std::move(_layers.back());
    _layers.pop_back();
    _mapping = layer.savedMapping;
    _clips = layer.savedClips;
    _surfaceWidth = layer.savedWidth;
    _surfaceHeight = layer.savedHeight;
    // A mask closed before its content began draws nothing.
    if (!layer.passThrough && layer.phase == Layer::Content) finishMask(layer);
    releaseLayer(layer.stencil);
    releaseLayer(layer.content);
    applyTarget();
}

void SdlRenderer::finishMask(Layer& layer) {
    // Only the part that drew content (and, unless inverted, the stencil) needs work.
    Bounds area = layer.contentBounds;
    // No content was drawn, so there is nothing to show.
    if (area.empty()) return;
    float x0 = std::max(area.x0, 0.f), y0 = std::max(area.y0, 0.f);
    float x1 = std::min(area.x1, float(_surfaceWidth)), y1 = std::min(area.y1, float(_surfaceHeight));
    // Content shows only where there is stencil, so the area shrinks to both. An inverted mask
    // shows content away from the stencil, so the stencil's extent cannot limit it.
    if (!layer.inverted) {
        if (layer.stencilBounds.empty()) return;
        x0 = std::max(x0, layer.stencilBounds.x0);
        y0 = std::max(y0, layer.stencilBounds.y0);
        x1 = std::min(x1, layer.stencilBounds.x1);
        y1 = std::min(y1, layer.stencilBounds.y1);
    }
    SDL_Rect rect;
    // Rounded outwards so that partly covered pixels are kept: 10.2 to 20.5 becomes x = 10 and w =
    // 21 - 10 = 11.
    rect.x = int(std::floor(x0));
    rect.y = int(std::floor(y0));
    rect.w = int(std::ceil(x1)) - rect.x;
    rect.h = int(std::ceil(y1)) - rect.y;
    // Nothing was drawn outside the clip of the surface the mask goes onto.
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&rect, &_clips.back(), &clipped)) return;
    rect = clipped;
    if (rect.w <= 0 || rect.h <= 0) return;
    // The renderer does the masking itself if it can; the rest of this method does the same on the
    // CPU with pixels read back.
    if (_customBlend && finishMaskByBlending(layer, rect)) return;

    std::vector<uint8_t> stencil, content;
    if (!readRect(layer.stencil, rect, &stencil) || !readRect(layer.content, rect, &content)) return;
    const bool coverage = layer.threshold >= 1;
    // Threshold 0.5 gives 127.5, so alpha 128 is inside and 127 is not. For coverage any alpha
    // above 0 is inside.
    const float limit = coverage ? 0.f : layer.threshold * 255.f;
    const size_t n = size_t(rect.w) * size_t(rect.h);
    for (size_t i = 0; i < n; ++i) {
        bool inside = float(stencil[i * 4 + 3]) > limit;
        // Clears what the mask hides: pixels outside the stencil, or those inside it when
        // inverted.
        if (inside == layer.inverted) std::memset(&content[i * 4], 0, 4);
    }
    // The composite is drawn with ordinary blending, which multiplies by alpha itself;
    // premultiplied colour would come out too dark.
    unpremultiply(content.data(), n);

    // Kept from one mask to the next and made again when the surface size differs. After a failure
    // it is null, so the next mask tries again.
    if (!_composite || _compositeWidth != _surfaceWidth || _compositeHeight != _surfaceHeight) {
        retire(_composite);
        _composite = SDL_CreateTexture(_r, _textureFormat, SDL_TEXTUREACCESS_STREAMING, _surfaceWidth,
                                       _surfaceHeight);
        _compositeWidth = _surfaceWidth;
        _compositeHeight = _surfaceHeight;
        if (!_composite) {
            warnOnce(gWarnLayer, "cannot make an offscreen layer");
            return;
        }
        SDL_SetTextureBlendMode(_composite, SDL_BLENDMODE_BLEND);
    }
    std::vector<uint8_t> converted(content.size());
    if (SDL_ConvertPixels(rect.w, rect.h, SDL_PIXELFORMAT_RGBA32, content.data(), rect.w * 4, _textureFormat,
                          converted.data(), rect.w * 4) != 0 ||
        SDL_UpdateTexture(_composite, &rect, converted.data(), rect.w * 4) != 0)
        return;

    // Reading back left one of the mask's layers as the target. Only `rect` was updated, so only
    // `rect` is copied; the rest of the composite may hold an older mask.
    SDL_SetRenderTarget(_r, currentSdlTarget());
    SDL_RenderSetClipRect(_r, nullptr);  // the content was clipped as it was drawn
    SDL_RenderCopy(_r, _composite, &rect, &rect);
    // Inside another mask this result is part of that mask's content, so two opposite corners
    // widen its bounds.
    if (Bounds* b = trackingBounds()) {
        b->add(float(rect.x), float(rect.y));
        b->add(float(rect.x + rect.w), float(rect.y + rect.h));
    }
}

// Does the masking with blend modes alone, so no pixels have to be read back. False tells
// finishMask() to take the slower way.
bool SdlRenderer::finishMaskByBlending(Layer& layer, const SDL_Rect& rect) {
    using F = SDL_BlendFactor;
    auto mode = [](F src, F dst, SDL_BlendOperation colourOp, F srcA, F dstA, SDL_BlendOperation alphaOp) {
        return SDL_ComposeCustomBlendMode(src, dst, colourOp, srcA, dstA, alphaOp);
    };
    constexpr SDL_BlendOperation kAdd = SDL_BLENDOPERATION_ADD;
    // Alpha only: less a constant, or doubled (both saturate), colour left alone.
    const SDL_BlendMode lessAlpha = mode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, kAdd, SDL_BLENDFACTOR_ONE,
                                         SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT);
    const SDL_BlendMode addAlpha =
        mode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, kAdd, SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, kAdd);
    // The content times the stencil's alpha (or its complement).
    const F keepFactor = layer.inverted ? SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA : SDL_BLENDFACTOR_SRC_ALPHA;
    // Drawn from the stencil onto the content: the source adds nothing, and what is there is
    // scaled by the stencil's alpha. At 255 it stays, at 0 it vanishes; inverted, the other way
    // round.
    const SDL_BlendMode keep = mode(SDL_BLENDFACTOR_ZERO, keepFactor, kAdd, SDL_BLENDFACTOR_ZERO, keepFactor, kAdd);

    SDL_Texture* stencil = layer.stencil;
    if (layer.threshold < 1) {
        // The alpha test: alpha > limit becomes all or nothing by taking floor(limit) off
        // and doubling eight times (anything left saturates).
        SDL_Texture* spare = acquireLayer(_surfaceWidth, _surfaceHeight);
        if (!spare) return false;
        // With threshold 0.5 this is 127: alpha 127 drops to 0 and stays there, while 128 leaves
        // 1, which eight doublings take to 256, capped at 255. Alpha is a whole number, so
        // flooring does not change which values pass.
        const int less = int(std::floor(layer.threshold * 255.f));
        SDL_SetRenderTarget(_r, stencil);
        SDL_RenderSetClipRect(_r, &rect);
        bool ok = true;
        if (less > 0) {
            ok = SDL_SetRenderDrawBlendMode(_r, lessAlpha) == 0;
            SDL_SetRenderDrawColor(_r, 0, 0, 0, uint8_t(less));
            if (ok) SDL_RenderFillRect(_r, &rect);
        }
        // A texture cannot be drawn onto itself, so each round copies the stencil to the spare,
        // adds it once more to double the alpha, and swaps the two.
        for (int i = 0; ok && i < 8; ++i) {
            SDL_SetRenderTarget(_r, spare);
            // Set again after each change of target, since SDL's clip does not carry over.
            SDL_RenderSetClipRect(_r, &rect);
            SDL_SetTextureBlendMode(stencil, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(_r, stencil, &rect, &rect);
            ok = SDL_SetTextureBlendMode(stencil, addAlpha) == 0;
            if (ok) SDL_RenderCopy(_r, stencil, &rect, &rect);
            std::swap(stencil, spare);
        }
        SDL_SetTextureBlendMode(stencil, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(spare, SDL_BLENDMODE_NONE);
        releaseLayer(spare);  // after an even count of swaps, the stencil's own layer again
        if (!ok) return false;
    }
    SDL_SetRenderTarget(_r, layer.content);
    SDL_RenderSetClipRect(_r, &rect);
    // The stencil is all or nothing by now, so content pixels are either kept whole or cleared.
    const bool ok = SDL_SetTextureBlendMode(stencil, keep) == 0;
    if (ok) SDL_RenderCopy(_r, stencil, &rect, &rect);
    SDL_SetTextureBlendMode(stencil, SDL_BLENDMODE_NONE);
    if (!ok) return false;

    // Onto the surface below; the content is premultiplied, as layers are.
    SDL_SetRenderTarget(_r, currentSdlTarget());
    SDL_RenderSetClipRect(_r, nullptr);  // the content was clipped as it was drawn
    SDL_SetTextureBlendMode(layer.content, premultipliedMode());
    SDL_RenderCopy(_r, layer.content, &rect, &rect);
    // Back to the mode in which layers wait in the free list.
    SDL_SetTextureBlendMode(layer.content, SDL_BLENDMODE_NONE);
    if (Bounds* b = trackingBounds()) {
        b->add(float(rect.x), float(rect.y));
        b->add(float(rect.x + rect.w), float(rect.y + rect.h));
    }
    return true;
}

void SdlRenderer::beginTarget(int pixelsWide, int pixelsHigh, Vec2 origin) {
    ++_targetDepth;
    if (!_r) return;
    flush();
    Layer l;
    l.kind = Layer::Target;
    l.savedMapping = _mapping;
    l.savedClips = _clips;
    l.savedWidth = _surfaceWidth;
    l.savedHeight = _surfaceHeight;
    // A target without a usable size gets no texture but still goes on the stack, so that
    // endTarget() finds its partner and dropping() discards what is drawn.
    if (pixelsWide > 0 && pixelsHigh > 0) {
        int w = std::min({pixelsWide, kMaxTargetSide, _maxTextureWidth});
        int h = std::min({pixelsHigh, kMaxTargetSide, _maxTextureHeight});
        l.texture = acquireLayer(w, h);
        if (l.texture) {
            l.width = w;
            l.height = h;
        }
    }
    // A non-finite origin would make every converted position non-finite.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) origin = Vec2::zero();
    _surfaceWidth = l.width;
    _surfaceHeight = l.height;
    // The origin lands on the bottom-left corner: for a 200 x 100 target at (50, 30), tx is -50
    // and ty is 130, so the point (50, 30) maps to pixel (0, 100).
    _mapping = Letterbox::target(l.width, l.height, origin);
    _clips = {surfaceRect()};
    // Read before `l` is moved onto the stack.
    const bool live = l.texture != nullptr;
    _layers.push_back(std::move(l));
    if (live) {
        SDL_SetRenderTarget(_r, _layers.back().texture);
        clearCurrent(Color4B(0, 0, 0, 0));
        applyClip();
    }
}

Image SdlRenderer::endTarget() {
    if (!_r) return Renderer::endTarget();
    // Masks opened inside the target end with it.
    while (!_layers.empty() && _layers.back().kind == Layer::Mask) endMask();
    if (_layers.empty()) return Renderer::endTarget();
    flush();
    Layer layer = std::move(_layers.back());
    _layers.pop_back();
    if (_targetDepth > 0) --_targetDepth;

    Image image;
    if (layer.texture) {
        std::vector<uint8_t> pixels;
        // If the target has no texture or cannot be read, the image stays empty and the state is
        // still restored below.
        if (readRect(layer.texture, {0, 0, layer.width, layer.height}, &pixels)) {
            unpremultiply(pixels.data(), size_t(layer.width) * size_t(layer.height));
            image.width = layer.width;
            image.height = layer.height;
            image.pixels = std::move(pixels);
        }
        releaseLayer(layer.texture);
    }
    _mapping = layer.savedMapping;
    _clips = layer.savedClips;
    _surfaceWidth = layer.savedWidth;
    _surfaceHeight = layer.savedHeight;
    // Needs the restored clips, and the layer already off the stack, to pick the surface
    // underneath.
    applyTarget();
    return image;
}

// ---- read back ----

Image SdlRenderer::readPixels() {
    Image image;
    if (!_r) return image;
    // Triangles still in the batch belong in the picture.
    flush();
    SDL_SetRenderTarget(_r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_r, &w, &h);
    if (w > 0 && h > 0) {
        std::vector<uint8_t> pixels;
        // In partial mode the picture is kept in the canvas, so that is read instead of the
        // window. The bars are part of the result either way.
        if (readRect(_partial ? _canvas : nullptr, {0, 0, w, h}, &pixels)) {
            unpremultiply(pixels.data(), size_t(w) * size_t(h));
            image.width = w;
            image.height = h;
            image.pixels = std::move(pixels);
        }
    }
    // Drawing may go on after a read in the middle of a frame, so the target and clip of the
    // current layer are set again.
    applyTarget();
    return image;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    Image image = readPixels();
    // An empty image means the read failed, and no file is written then.
    return !image.empty() && image.saveToFile(path);
}

}  // namespace engine::sdl
