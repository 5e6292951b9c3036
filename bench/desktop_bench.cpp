// Desktop backend speed: whole frames through the SDL software renderer, the path that
// headless runs and screenshots take.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"

namespace {

using namespace engine;

// A 64x64 ball with a soft edge, so that alpha blending has real work to do.
RefPtr<Texture2D> ballTexture() {
    Image img;
    img.width = img.height = 64;
    img.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
            float a = std::clamp(32 - d, 0.f, 1.f);
            uint8_t* p = img.at(x, y);
            p[0] = uint8_t(80 + x * 2);
            p[1] = uint8_t(200 - y * 2);
            p[2] = 140;
            p[3] = uint8_t(a * 255);
        }
    return Texture2D::createWithImage(std::move(img));
}

struct Sprite {
    Vertex v[4];
};

// 300 sprites spread over the 640x1136 design area, the same every run; `angle` turns
// each one (0 keeps them upright).
std::vector<Sprite> layout(int count, float angle) {
    std::vector<Sprite> out(count);
    uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    const float c = std::cos(angle), s = std::sin(angle);
    for (Sprite& sp : out) {
        Vec2 centre{next() * 640, next() * 1136};
        const Vec2 corner[4] = {{-32, -32}, {32, -32}, {-32, 32}, {32, 32}};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            Vec2 k = corner[i];
            sp.v[i] = {{centre.x + k.x * c - k.y * s, centre.y + k.x * s + k.y * c}, uv[i], {255, 255, 255, 255}};
        }
    }
    return out;
}

void frames(benchmark::State& state, float angle) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        sdl::SdlRenderer renderer(sdl);
        auto tex = ballTexture();
        auto sprites = layout(int(state.range(0)), angle);
        static const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        for (auto _ : state) {
            renderer.beginFrame({640, 1136}, {30, 30, 60, 255});
            for (const Sprite& sp : sprites) {
                Triangles t;
                t.texture = tex.get();
                t.blend = BlendFunc::alphaNonPremultiplied();
                t.vertices = sp.v;
                t.vertexCount = 4;
                t.indices = quad;
                t.indexCount = 6;
                renderer.drawTriangles(t);
            }
            renderer.endFrame();
            SDL_RenderFlush(sdl);  // the pixels are really drawn, not only queued
        }
        state.counters["geometryCalls/frame"] =
            benchmark::Counter(double(renderer.stats().geometryCalls), benchmark::Counter::kAvgIterations);
        benchmark::DoNotOptimize(surface->pixels);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void BM_SoftwareFrame300Sprites(benchmark::State& state) { frames(state, 0); }
BENCHMARK(BM_SoftwareFrame300Sprites)->Arg(300)->Unit(benchmark::kMillisecond);

// The same sprites turned: no rectangle blits, every one goes through the triangle filler.
void BM_SoftwareFrame300TurnedSprites(benchmark::State& state) { frames(state, 0.4f); }
BENCHMARK(BM_SoftwareFrame300TurnedSprites)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
