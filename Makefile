# make run: install what is missing, build, start Ostravel.
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# The everyday build checks memory use (AddressSanitizer, UBSan) and stays quick to compile.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE= -DOSTRAVEL_SANITIZE=ON

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build run test bench install clean fuzz-metadata

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)/bin/Ostravel

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# Timing programs, in an optimised build of their own.
bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTRAVEL_TESTS=OFF -DOSTRAVEL_BENCH=ON
	cmake --build build-release -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),$(HOME)/Ostravel)

clean:
	rm -rf $(BUILD) build-release

# libFuzzer harnesses of the metadata library (clang, build-fuzz-metadata/), never in CI.
# FUZZ_SECONDS per harness (default 300); crashing inputs go to build-fuzz-metadata/crashes/.
fuzz-metadata: deps
	scripts/fuzz-metadata.sh $(CURDIR)/build-fuzz-metadata
