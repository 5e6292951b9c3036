#!/usr/bin/env bash
# The game library configures and builds with the desktop program, the tests and the
# benchmarks switched off, as an Android build has it, and then asks for none of the
# desktop's packages (SDL2_image, OpenAL, GoogleTest, Google Benchmark).
# Usage: game_library_alone.sh SOURCE_DIR WORK_DIR CMAKE
set -euo pipefail
src=$1 work=$2 cmake=$3
rm -rf "$work"
"$cmake" -S "$src" -B "$work" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLINTRA_DESKTOP=OFF -DGLINTRA_TESTS=OFF -DGLINTRA_BENCH=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON >"$work.log"
for wanted in GTest_DIR benchmark_DIR OPENAL_FOUND SDL2IMG_FOUND; do
    if grep -q "^$wanted" "$work/CMakeCache.txt"; then
        echo "the configuration looked for a desktop package ($wanted)" >&2
        exit 1
    fi
done
"$cmake" --build "$work" --target glintra_game -j 4 >>"$work.log"
test -f "$work/libglintra_game.a"
