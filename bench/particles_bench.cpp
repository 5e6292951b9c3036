// Particle cost per frame: N live particles stepped and visited in one director frame.
// The null renderer is the headless run (motion only, no geometry built); the counting
// renderer takes the quads as a real backend would, without drawing them.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

// Counts what it is given, so the geometry cannot be optimised away.
class CountingRenderer : public Renderer {
public:
    void drawTriangles(const Triangles& t) override {
        ++calls;
        vertices += uint64_t(t.vertexCount);
        if (t.vertexCount > 0) checksum += t.vertices[t.vertexCount - 1].pos.x;
    }
    bool producesPixels() const override { return true; }
    uint64_t calls = 0, vertices = 0;
    double checksum = 0;
};

// A busy emitter whose particles all stay alive: every frame moves and draws exactly N.
ParticleSystem::Config busyEmitter(int n) {
    ParticleSystem::Config c;
    c.totalParticles = n;
    c.emissionRate = 1e6f;  // full on the first frame
    c.life = 1000;
    c.lifeVar = 10;
    c.angle = 90;
    c.angleVar = 180;
    c.speed = 80;
    c.speedVar = 40;
    c.gravity = {0, -20};
    c.radialAccel = 5;
    c.radialAccelVar = 5;
    c.tangentialAccel = 10;
    c.tangentialAccelVar = 10;
    c.startSize = 12;
    c.startSizeVar = 4;
    c.endSize = 4;
    c.startSpin = 0;
    c.endSpin = 360;
    c.endSpinVar = 90;
    c.startColor = {1, 0.8f, 0.2f, 1};
    c.endColor = {1, 0, 0, 0};
    c.posVar = {10, 10};
    c.blend = BlendFunc::additive();
    return c;
}

void runParticles(benchmark::State& state, Renderer* renderer) {
    engine::testing::resetEngine();
    Director* d = Director::getInstance();
    d->setRenderer(renderer);
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    const int n = int(state.range(0));
    auto p = ParticleSystem::createWithConfig(busyEmitter(n),
                                              Texture2D::createWithImage(Image::blank(16, 16, 0xffffffff), "bench"));
    p->setPosition(320, 568);
    scene->addChild(p.get());
    d->mainLoop(1.0f / 60);
    if (p->getParticleCount() != n) state.SkipWithError("the emitter did not fill");
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["particles"] = double(p->getParticleCount());
    state.SetItemsProcessed(state.iterations() * n);
    d->setRenderer(nullptr);
    engine::testing::resetEngine();
}

void BM_Particles(benchmark::State& state) {
    NullRenderer null;
    runParticles(state, &null);
}

void BM_ParticlesCounted(benchmark::State& state) {
    CountingRenderer counting;
    runParticles(state, &counting);
    benchmark::DoNotOptimize(counting.checksum);
    if (counting.calls > 0) state.counters["vertices/frame"] = double(counting.vertices) / double(counting.calls);
}

}  // namespace

BENCHMARK(BM_Particles)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesCounted)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
