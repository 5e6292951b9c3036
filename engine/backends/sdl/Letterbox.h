#pragma once
// How design units land on output pixels: a uniform scale that fits the design area into
// the output and centres it (bars on the two spare sides), with y flipped, since design
// space has its origin at the bottom-left and pixels count rows from the top.
#include <algorithm>
#include <cmath>

#include <SDL2/SDL_rect.h>

#include "engine/Geometry.h"

namespace engine::sdl {

struct Letterbox {
    // px = scale * x + tx ; py = ty - scale * y
    float scale = 1;
    float tx = 0;
    float ty = 0;
    int outputWidth = 0;   // pixels of the surface being drawn on
    int outputHeight = 0;
    Size design;           // design area shown (in design units)

    static Letterbox fit(Size design, int outputWidth, int outputHeight) {
        Letterbox m;
        m.outputWidth = std::max(outputWidth, 0);
        m.outputHeight = std::max(outputHeight, 0);
        if (!(design.width > 0) || !(design.height > 0) || !std::isfinite(design.width) ||
            !std::isfinite(design.height)) {
            design = Size(float(std::max(m.outputWidth, 1)), float(std::max(m.outputHeight, 1)));
        }
        m.design = design;
        if (m.outputWidth == 0 || m.outputHeight == 0) {
            m.ty = float(m.outputHeight);
            return m;
        }
        m.scale = std::min(m.outputWidth / design.width, m.outputHeight / design.height);
        // Whole-pixel bars keep the picture sharp.
        float offsetX = std::round((m.outputWidth - design.width * m.scale) / 2);
        float offsetY = std::round((m.outputHeight - design.height * m.scale) / 2);
        m.tx = offsetX;
        m.ty = m.outputHeight - offsetY;
        return m;
    }

    // An offscreen picture: one design unit per pixel, `origin` at its bottom-left corner.
    static Letterbox target(int width, int height, Vec2 origin) {
        Letterbox m;
        m.outputWidth = std::max(width, 0);
        m.outputHeight = std::max(height, 0);
        m.design = Size(float(m.outputWidth), float(m.outputHeight));
        m.scale = 1;
        m.tx = -origin.x;
        m.ty = m.outputHeight + origin.y;
        return m;
    }

    Vec2 toPixels(Vec2 p) const { return {scale * p.x + tx, ty - scale * p.y}; }
    Vec2 toDesign(Vec2 px) const { return {(px.x - tx) / scale, (ty - px.y) / scale}; }

    // The pixels the design area covers, clamped to the output.
    SDL_Rect viewport() const {
        int x0 = int(std::lround(tx));
        int y0 = int(std::lround(ty - design.height * scale));
        int x1 = int(std::lround(tx + design.width * scale));
        int y1 = int(std::lround(ty));
        x0 = std::clamp(x0, 0, outputWidth);
        x1 = std::clamp(x1, 0, outputWidth);
        y0 = std::clamp(y0, 0, outputHeight);
        y1 = std::clamp(y1, 0, outputHeight);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace engine::sdl
