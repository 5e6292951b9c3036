// Partial redraw: record the frame, compare it with the last one, draw again only the
// rectangle where they differ (into the canvas), and copy the canvas to the screen.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl/SdlRenderer.h"

namespace engine::sdl {

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

bool SdlRenderer::Command::operator==(const Command& o) const {
    return kind == o.kind && texture == o.texture && textureId == o.textureId && textureVersion == o.textureVersion &&
           blend == o.blend && sameRect(clip, o.clip) && threshold == o.threshold && inverted == o.inverted &&
           vertices.size() == o.vertices.size() && indices == o.indices &&
           (vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
}

void SdlRenderer::setPartialRedraw(bool on) {
    _partial = on && _r && _targetsSupported;
    if (_partial && !_glCopy) _glCopy = std::make_unique<GlCanvasCopy>(_r);
    _screenKeepsPicture = _software || (_glCopy && _glCopy->isSoftwareRasteriser());
    _forceFull = true;
    _recorded.clear();
    _previous.clear();
}

bool SdlRenderer::recording() const {
    if (!_partial || !_inFrame || _replaying) return false;
    for (const Layer& l : _layers)
        if (l.kind == Layer::Target) return false;  // a target draws (and reads back) at once
    return true;
}

void SdlRenderer::record(Command c) { _recorded.push_back(std::move(c)); }

namespace {

constexpr size_t kMaxDirtyRects = 12;
// How far ahead the frame comparison looks for a draw that appeared or went.
constexpr size_t kResyncWindow = 16;

long area(const SDL_Rect& r) { return long(r.w) * long(r.h); }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Joins rectangles while joining costs little more than drawing both (or they are too
// many), so that a few scattered changes stay a few small redraws.
void mergeRects(std::vector<SDL_Rect>& rects) {
    for (;;) {
        size_t bi = 0, bj = 0;
        long best = 0;
        bool any = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (!any || waste < best) { best = waste; bi = i; bj = j; any = true; }
            }
        if (!any || (best > 4096 && rects.size() <= kMaxDirtyRects)) return;
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + long(bj));
    }
}

}  // namespace

bool SdlRenderer::dirtyRects(std::vector<SDL_Rect>* out) const {
    out->clear();
    const SDL_Rect surface{0, 0, _surfaceWidth, _surfaceHeight};
    bool whole = false;
    auto add = [&](const Command& c) {
        if (c.kind != Command::Draw) {
            whole = true;  // the masks themselves changed
            return;
        }
        if (c.bounds.empty()) return;
        // Linear filtering reaches half a pixel past an edge: one pixel of margin.
        const int x0 = int(std::floor(c.bounds.x0)) - 1, y0 = int(std::floor(c.bounds.y0)) - 1;
        const SDL_Rect want{x0, y0, int(std::ceil(c.bounds.x1)) + 1 - x0, int(std::ceil(c.bounds.y1)) + 1 - y0};
        SDL_Rect inClip, r;
        if (SDL_IntersectRect(&want, &c.clip, &inClip) && SDL_IntersectRect(&inClip, &surface, &r)) out->push_back(r);
    };
    // Walk both frames in step; where they part, the draws one of them has on its own
    // (one appeared, one went) or the pair that changed are what needs drawing again.
    // Every draw matched with an equal one keeps its place in the order, so a pixel no
    // unmatched draw touches is covered by the same draws as before and stays as it is.
    const size_t n = _recorded.size(), m = _previous.size();
    size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (_recorded[i] == _previous[j]) { ++i; ++j; continue; }
        size_t skip = 0;
        bool inserted = false;
        for (size_t k = 1; k <= kResyncWindow && !skip; ++k) {
            if (i + k < n && _recorded[i + k] == _previous[j]) { skip = k; inserted = true; }
            else if (j + k < m && _recorded[i] == _previous[j + k]) skip = k;
        }
        if (!skip) { add(_recorded[i++]); add(_previous[j++]); }
        else if (inserted) { while (skip--) add(_recorded[i++]); }
        else { while (skip--) add(_previous[j++]); }
    }
    while (i < n) add(_recorded[i++]);
    while (j < m) add(_previous[j++]);
    if (whole) {
        out->assign(1, surface);
        return surface.w > 0 && surface.h > 0;
    }
    mergeRects(*out);
    return !out->empty();
}

void SdlRenderer::finishPartialFrame() {
    _frameChanged = false;
    const int w = _surfaceWidth, h = _surfaceHeight;
    if (w <= 0 || h <= 0) {
        _previous.swap(_recorded);
        return;
    }
    if (w != _canvasWidth || h != _canvasHeight) {
        _forceFull = true;
        _canvasWidth = w;
        _canvasHeight = h;
        retire(_canvas);
        _canvas = nullptr;
    }
    if (!_screenKeepsPicture && !_canvas) {
        _canvas = SDL_CreateTexture(_r, _textureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        _forceFull = true;
        if (_canvas) {
            SDL_SetTextureBlendMode(_canvas, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(_canvas, SDL_ScaleModeNearest);
        }
    }
    // Without a canvas where one is needed, every frame is drawn whole on the screen.
    const bool whole = _forceFull || (!_screenKeepsPicture && !_canvas);
    std::vector<SDL_Rect> dirty;
    if (whole) {
        dirty.assign(1, SDL_Rect{0, 0, w, h});
    } else if (!dirtyRects(&dirty)) {
        _previous.swap(_recorded);
        return;
    }
    _forceFull = false;
    for (const SDL_Rect& r : dirty) {
        replay(r);
        _stats.pixelsRedrawn += uint64_t(r.w) * uint64_t(r.h);
    }
    SDL_SetRenderTarget(_r, nullptr);
    SDL_RenderSetClipRect(_r, nullptr);
    if (_canvas && (!_glCopy || !_glCopy->copy(_canvas, w, h))) SDL_RenderCopy(_r, _canvas, nullptr, nullptr);
    _frameChanged = true;
    _previous.swap(_recorded);
}

void SdlRenderer::replay(const SDL_Rect& dirty) {
    _replaying = true;
    SDL_SetRenderTarget(_r, currentSdlTarget());
    SDL_RenderSetClipRect(_r, &dirty);
    SDL_SetRenderDrawBlendMode(_r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_r, 0, 0, 0, 255);  // the bars
    SDL_RenderFillRect(_r, &dirty);
    const SDL_Rect vp = _mapping.viewport();
    SDL_Rect inside{0, 0, 0, 0};
    if (SDL_IntersectRect(&vp, &dirty, &inside)) {
        SDL_SetRenderDrawColor(_r, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
        SDL_RenderFillRect(_r, &inside);
    }
    _clips = {inside};
    applyClip();
    for (const Command& c : _recorded) {
        switch (c.kind) {
        case Command::Draw: replayDraw(c, inside); break;
        case Command::BeginStencil: beginStencil(); break;
        case Command::BeginContent: beginMaskedContent(c.threshold, c.inverted); break;
        case Command::EndMask: endMask(); break;
        }
    }
    flush();
    unwindLayers();
    _replaying = false;
    _clips = {vp};
}

void SdlRenderer::replayDraw(const Command& c, const SDL_Rect& dirty) {
    SDL_Rect clip;
    if (!SDL_IntersectRect(&c.clip, &dirty, &clip)) return;
    if (c.bounds.x1 < clip.x || c.bounds.y1 < clip.y || c.bounds.x0 > clip.x + clip.w || c.bounds.y0 > clip.y + clip.h)
        return;
    if (_haveBatchState && (c.texture != _batch.texture || c.blend != _batch.blend || !sameRect(clip, _batch.clip)))
        flush();
    if (!sameRect(clip, _clips.back())) {
        _clips.back() = clip;
        applyClip();
    }
    if (dropping()) return;
    _batch.texture = c.texture;
    _batch.blend = c.blend;
    _batch.clip = clip;
    _haveBatchState = true;
    const int base = int(_batch.vertices.size());
    _batch.vertices.insert(_batch.vertices.end(), c.vertices.begin(), c.vertices.end());
    for (int i : c.indices) _batch.indices.push_back(base + i);
    if (Bounds* b = trackingBounds()) b->add(c.bounds);
}

}  // namespace engine::sdl
