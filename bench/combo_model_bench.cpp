// The Combo board model on its own: one pop with its settle (gravity, refill colours, new
// stars) and the move guarantee, as a busy game runs it several times a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "combo/ComboBoard.h"

namespace {

// Copies of the returned source share one generator through the shared pointer, so they all
// advance a single sequence, and a fixed seed repeats the same run.
combo::RandomSource makeRandom(uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint32_t>((*engine)()); };
}

// Each star is reported as landed at once, with no frames in between. The result of starAt is used
// unchecked, so the initial drop must leave no cell empty.
void settledBoard(combo::ComboBoard& board, const combo::RandomSource& random) {
    board.handleStarDropAtGameInit({3, false, false}, random);
    for (int column = 0; column < combo::kComboColumns; ++column) {
        for (int row = 0; row < combo::kComboRows; ++row) board.starDropOver(board.starAt(column, row)->id);
    }
}

}  // namespace

static void BM_ComboPopSettleAndGuarantee(benchmark::State& state) {
    const combo::RandomSource random = makeRandom(7);
    combo::ComboBoard board;
    settledBoard(board, random);
    int pops = 0;
    for (auto _ : state) {
        combo::StarArray hint = combo::makeStarArray();
        // With no match left the board is rebuilt inside the timed loop. That pass counts as an
        // iteration but not as a pop.
        if (!board.findRandomMatchBlocks(hint, random)) {
            board = combo::ComboBoard();
            settledBoard(board, random);
            continue;
        }
        // The hint only gives positions; removal works from the selected flags, so they must be
        // set first.
        for (const combo::StarArrayItem& item : hint) {
            board.starAt(item.position.column, item.position.row)->selected = true;
        }
        benchmark::DoNotOptimize(board.removeSelectedStars());
        const combo::GravityPass pass = board.checkWetherNeedStarDrop(false);
        // The second value is true on pops 0, 3, 6 and so on. Colours are drawn before the new
        // stars are requested below.
        board.createRandColorInArrayStar({7, pops % 3 == 0, 40}, random);
        for (const combo::GravityFall& fall : pass.falls) board.jumpOverFixPos(fall.id);
        for (const combo::NewStar& star : board.checkWetherNeedFillStar(false, false)) board.starDropOver(star.id);
        benchmark::DoNotOptimize(board.checkWetherNeedSupplementBlocks(2, random));
        ++pops;
    }
    state.counters["pops"] = pops;
}
BENCHMARK(BM_ComboPopSettleAndGuarantee)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
