# Harmovista: `make run` builds and starts the program (installing only what that needs),
# `make test` builds and runs every test (installing the test tools too).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 10
WERROR ?= ON

PREFIX ?= /usr/local

.PHONY: all deps deps-run deps-package build run check test test-release test-asan test-fuzz bench format clean install package

all: build

# What the tests and benchmarks need; deps-run only what building and running the program
# need; deps-package that and what makes the Debian package.
deps:
	@scripts/install-deps.sh test

deps-run:
	@scripts/install-deps.sh run

deps-package:
	@scripts/install-deps.sh package

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DHV_WERROR=$(WERROR)

build: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Builds the program alone (no test, no benchmark), then starts it.
run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target harmovista
	./$(BUILD)/harmovista $(ARGS)

# The quick part of the suite (labels unit and end-to-end: seconds, no servers) in the release
# build; `make test` runs everything.
check: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|end-to-end)$$'

test: deps test-release test-asan test-fuzz

# Configured again first: a build folder that `make run` made before GoogleTest was installed
# has no tests yet. A suite that finds no test fails.
test-release: $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHV_SANITIZE=ON -DHV_WERROR=$(WERROR)

test-asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake -S . -B $(ASAN_BUILD) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The readers of the setup and student files under libFuzzer (clang), a bounded time each.
$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHV_FUZZ=ON -DHV_WERROR=$(WERROR) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DHV_FUZZ_SECONDS=$(FUZZ_SECONDS)

test-fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_setup_file fuzz_student_file fuzz_assignment_file
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j 2 -R '^fuzz_'

# Every benchmark runs and prints PASS or FAIL against its target; the target fails if any did.
bench: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@failed=""; \
	for b in $(BUILD)/bench/bench_*; do \
	  echo "== $$(basename $$b)"; \
	  $$b || failed="$$failed $$(basename $$b)"; \
	done; \
	if [ -n "$$failed" ]; then echo "benchmarks that missed their target:$$failed"; exit 1; fi; \
	echo "every benchmark met its target"

# Installs the program, its desktop entry, icons, metainfo and manual page under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, harmovista_VERSION_ARCH.deb, made in this folder.
package: deps-package build
	cd $(BUILD) && cpack -G DEB -B $(CURDIR)/$(BUILD)/package
	cp $(BUILD)/package/harmovista_*.deb .

format:
	find platform state shell screen notation midi activities progress setup help tests bench \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
