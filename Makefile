# make run   - install what is missing, build, start the game in a window
# make test  - install what is missing, build, run every test (plus an ASan/UBSan build)
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build asan run test bench clean

deps:
	@./tools/install-deps.sh

build: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DGLINTRA_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/glintra $(ARGS)

test: build asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/engine_bench
	xvfb-run -a -s "-screen 0 1280x1024x24" ./$(BUILD)/window_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
