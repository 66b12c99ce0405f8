# make run: install what is missing, build the optimised program, start it.
# make test: install what is missing, build with the memory checkers, run every test; then
# the tests of the imaging kit and its decoding helper against the optimised build.
# make install: the optimised program into PREFIX, a program folder of its own.
BUILD ?= build
RELEASE ?= build-release
JOBS ?= $(shell nproc)
# The test build checks memory use (AddressSanitizer, UBSan) and stays quick to compile.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE= -DOSTRAVEL_SANITIZE=ON
# What users run and install: optimised, without the checkers and without the tests.
RELEASE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DOSTRAVEL_SANITIZE=OFF -DOSTRAVEL_TESTS=OFF
# The optimised program with its tests: make test runs there those of the imaging kit and
# its decoding helper, whose behaviour depends on optimisation and on memory limits;
# make test-optimised runs the whole suite there.
CHECK ?= build-check
CHECK_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DOSTRAVEL_SANITIZE=OFF -DOSTRAVEL_TESTS=ON
# The suite runs in the locale of the program's users, French (deps installs it); another:
# make test TEST_LOCALE=C.UTF-8
TEST_LOCALE ?= fr_FR.UTF-8
CTEST = LANG=$(TEST_LOCALE) LC_ALL=$(TEST_LOCALE) ctest --output-on-failure --no-tests=error -j $(JOBS)
# Not ~/Ostravel: that folder holds the user's working folders.
PREFIX ?= $(HOME)/.local/opt/Ostravel

# Both builds share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build release run test test-optimised bench install clean fuzz-metadata

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) -G Ninja $(RELEASE_FLAGS)

$(CHECK)/build.ninja: | deps
	cmake -S . -B $(CHECK) -G Ninja $(CHECK_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

release: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

run: release
	@scripts/run.sh $(RELEASE)/bin/Ostravel

test: build $(CHECK)/build.ninja
	cmake --build $(CHECK) -j $(JOBS) --target platform_tests
	cd $(BUILD) && $(CTEST)
	cd $(CHECK) && $(CTEST) -L '^platform_tests$$'

test-optimised: deps $(CHECK)/build.ninja
	cmake --build $(CHECK) -j $(JOBS)
	cd $(CHECK) && $(CTEST)

# Timing programs, in the optimised build, with what they compare against; then the rows
# of the speed goals, each with its goal.
bench: deps $(RELEASE)/build.ninja
	@scripts/install-bench-deps.sh
	cmake -S . -B $(RELEASE) -DOSTRAVEL_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS)
	@scripts/bench-goals.sh $(RELEASE)/bin

install: release
	cmake --install $(RELEASE) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(RELEASE) $(CHECK) build-fuzz build-fuzz-metadata

# The decoder under libFuzzer (clang, AddressSanitizer), in build-fuzz/; never in CI.
# FUZZ_SECONDS per format (default 180), FUZZ_FORMATS, FUZZ_JOBS: see scripts/fuzz.sh.
.PHONY: fuzz
fuzz: deps
	@scripts/fuzz.sh

# libFuzzer harnesses of the metadata library (clang, build-fuzz-metadata/), never in CI.
# FUZZ_SECONDS per harness (default 300); crashing inputs go to build-fuzz-metadata/crashes/.
.PHONY: fuzz-metadata
fuzz-metadata: deps
	scripts/fuzz-metadata.sh $(CURDIR)/build-fuzz-metadata
