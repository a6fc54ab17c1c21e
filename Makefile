# The two commands of the README, plus benchmarks and fuzzing.
#   make run    install what is missing, build, start on the sample database
#   make test   install what is missing, build, run every test (plus a sanitizer build of the core)
#   make bench  build and run the benchmarks
#   make fuzz   build the libFuzzer targets (clang)
#   make install PREFIX=DIR   build, then install the programs and their data
#                             under DIR (default /usr/local)
.PHONY: all deps build run test test-asan bench fuzz install clean

BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# ccache hits across clones and build folders: paths inside the tree are
# hashed relative to it.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
CMAKE_COMMON = -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

all: build

deps:
	@tools/install-deps.sh ui

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

test: build
	@tools/install-deps.sh all
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-asan

test-asan: deps
	@cmake -S . -B $(BUILD)-asan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_UI=OFF >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) --timeout 900

bench: deps
	@cmake -S . -B $(BUILD)-bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_BENCH=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_UI=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@tools/run-bench.sh $(BUILD)-bench

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_UI=OFF >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(BUILD)-fuzz
