# make run: set up, build and start the game. make test: set up, build and run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# make fuzz: the fuzz targets built with clang and libFuzzer, each run for FUZZ_SECONDS (FUZZ_TARGETS: a subset).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tavolin

# CTest gets twice the processors: a test takes two slots, one that mostly waits for the game it runs takes one
# (CMakeLists.txt).
test: build
	cd $(BUILD) && ctest --output-on-failure -j $$(( 2 * $(JOBS) ))

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: deps
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	    -DTAVOLIN_FUZZ=ON -DTAVOLIN_PLATFORM_ALLOCATOR=ON -DTAVOLIN_BENCH=OFF
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/run-fuzzers.sh $(FUZZ_BUILD)/fuzz $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
