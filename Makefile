# make run   - install what is missing, build, start the game in a window
# make test  - install what is missing, build, run every test (plus an ASan/UBSan build,
#              which also treats any warning in the project's own code as an error, and a
#              short run of each fuzzer)
# make fuzz  - a long run of each fuzzer (FUZZ_RUNS inputs each)
# make bench - the speed benchmarks, then the game in a window under Xvfb (CPU, frames, memory)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZERS := settings plist strings social
FUZZ_RUNS ?= 20000
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build asan run test bench clean fuzz-build fuzz-run fuzz

deps:
	@./tools/install-deps.sh

build: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DGLINTRA_SANITIZE=ON
	@grep -q '^GLINTRA_WERROR:BOOL=ON' $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -DGLINTRA_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glintra $(ARGS)

# The fuzzers build with clang in their own tree. Each run starts from its corpus in
# tests/fuzz/corpus/ (left unchanged: new finds go to the build tree) with a fixed seed.
fuzz-build: deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(GEN) \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTRA_FUZZ=ON -DGLINTRA_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz-run: fuzz-build
	@set -e; for f in $(FUZZERS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/crashes; \
	    echo "fuzz: $$f, $(FUZZ_RUNS) inputs"; \
	    ASAN_OPTIONS=detect_leaks=1 ./$(FUZZ_BUILD)/$${f}_fuzz -runs=$(FUZZ_RUNS) -seed=1 -max_len=4096 \
	        -print_final_stats=0 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$f- \
	        $(FUZZ_BUILD)/corpus/$$f tests/fuzz/corpus/$$f 2>$(FUZZ_BUILD)/$$f.log \
	      || { tail -40 $(FUZZ_BUILD)/$$f.log; exit 1; }; \
	    grep -h "^Done" $(FUZZ_BUILD)/$$f.log || true; \
	done

fuzz:
	$(MAKE) fuzz-run FUZZ_RUNS=1000000

test: build asan fuzz-run
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/engine_bench
	xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/window_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
