// Engine frame cost: scheduler, actions and visit of N sprites with the null renderer,
// and one tap through many touch listeners.
#include <benchmark/benchmark.h>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "testing/Harness.h"

using namespace engine;

static void BM_FrameStep(benchmark::State& state) {
    // The director is shared by the whole process, so the engine is reset here and again at the
    // end to keep one run's scene out of the next.
    engine::testing::resetEngine();
    Director* d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    auto tex = Texture2D::createWithImage(Image::blank(32, 32, 0xffffffff), "bench");
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (int i = 0; i < n; ++i) {
        auto s = Sprite::createWithTexture(tex);
        // The moduli spread the sprites over a 640 by 1136 area: sprite 700 starts at (60, 700).
        s->setPosition(float(i % 640), float(i % 1136));
        scene->addChild(s.get());
        // One pass lasts 0.5 + 0.25 = 0.75 s, about 45 frames, so the callback runs on few of
        // them. It holds calls by reference, so these actions must not run once this function has
        // returned.
        s->runAction(RepeatForever::create(RefPtr<ActionInterval>(Sequence::create(
            MoveTo::create(0.5f, {float((i * 7) % 640), float((i * 13) % 1136)}), ScaleTo::create(0.25f, 1.5f),
            CallFunc::create([&calls] { ++calls; })).get())));
    }
    for (auto _ : state) d->mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(calls);
    // An item is one sprite in one frame: 1000 sprites over 50 iterations give 50000.
    state.SetItemsProcessed(state.iterations() * n);
    engine::testing::resetEngine();
}
BENCHMARK(BM_FrameStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_TouchDispatch(benchmark::State& state) {
    engine::testing::resetEngine();
    Director* d = Director::getInstance();
    auto scene = Scene::create();
    d->runWithScene(scene.get());
    int began = 0;
    for (int i = 0; i < 200; ++i) {
        auto layer = Layer::create();
        // Depths cycle from 0 to 6, so the order by depth differs from the order in which the
        // listeners were added.
        scene->addChild(layer.get(), i % 7);
        auto l = EventListenerTouchOneByOne::create();
        // Returning false declines the touch, so it passes on to the next listener instead of
        // stopping at the first.
        l->onTouchBegan = [&began](Touch*, Event*) { ++began; return false; };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer.get());
    }
    for (auto _ : state) {
        // Each begin is paired with an end for the same touch id, so the next iteration starts a
        // new touch.
        d->getEventDispatcher()->touchBegan(0, {320, 568});
        d->getEventDispatcher()->touchEnded(0, {320, 568});
    }
    benchmark::DoNotOptimize(began);
    engine::testing::resetEngine();
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
