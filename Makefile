# make run    - build and play (a window; without a display, a headless demo with screenshots)
# make test   - build and run every test, then every test again in the sanitizer build
# make bench  - build and run the benchmarks (figures only, never a failure)
# make format-content - rewrite the content JSON in its one style
# make fuzz   - build and run every fuzz target (FUZZ_SECONDS each, 60 by default)
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN  ?= build-asan
ARGS  ?=
# Warnings are errors in CI (CI=true, as .ci/run sets it), not in a user's build.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps configure build run test test-fast asan bench check-content format-content fuzz clean

all: build

deps:
	@scripts/install-deps

# Configured on every build, so that a CI run after a user's build (or the
# other way round) gets its own warning setting.
configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANCAKE_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/pancake $(ARGS)

check-content: build
	$(BUILD)/pancake --check-content

# Rewrites content/**/*.json in the one style that CI checks.
format-content:
	scripts/format-content

# Every suite again with address and undefined-behaviour sanitizers.
asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DPANCAKE_SANITIZE=ON -DPANCAKE_PLATFORM_ONLY=OFF -DPANCAKE_BENCH=OFF -DPANCAKE_WERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure

test-fast: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

test: test-fast asan

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b || true; done

# Every fuzz target in turn, FUZZ_SECONDS each (clang comes through install-deps).
FUZZ_SECONDS ?= 60
fuzz: deps
	@scripts/install-deps fuzz
	scripts/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN)
