// Text lookups: the strings file is read once, then every lookup answers from memory.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/FileUtils.h"
#include "platform/LocalizedString.h"

static void BM_LocalizedStringLookup(benchmark::State& state) {
    engine::FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
    engine::FileUtils::getInstance()->setSearchPaths({"normal/en", "normal", "en"});
    PurgeLocalizedStringCache();
    benchmark::DoNotOptimize(LocalizedString("GameNameText"));  // the one read of the file
    const std::string keys[] = {"ClassicMenuText", "CurrentStarGroupScore", "PleaseRateMessage", "NoSuchKey"};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(LocalizedString(keys[i++ & 3]));
}
BENCHMARK(BM_LocalizedStringLookup)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
