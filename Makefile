# The two commands players and CI use: `make play` and `make test`.
JOBS ?= $(shell nproc)
# Two tests more than cores: many of them wait on windows and the network in real time, which
# on a two-core machine leaves a core idle at two jobs.
CTEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))

.PHONY: play test bench soak install deps build-release build-asan clean translations
PREFIX ?= /usr/local

deps:
	@tools/setup-deps.sh

build-release: deps
	cmake --preset release >/dev/null
	cmake --build build/release -j$(JOBS)

play: build-release
	./build/release/hopheist $(ARGS)

test:
	@tools/setup-deps.sh --test
	cmake --preset asan >/dev/null
	cmake --build build/asan -j$(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j$(CTEST_JOBS)

# Installs the release build under PREFIX: bin/hopheist, share/hopheist/content, the desktop
# entry, the AppStream metainfo and the icons.
install: build-release
	cmake --install build/release --prefix "$(PREFIX)"

bench: deps
	cmake --preset bench >/dev/null
	cmake --build build/bench -j$(JOBS)
	bench/run.sh build/bench

# Many seeded computer-only rounds under the sanitizer build, SOAK_JOBS processes at once.
SOAK_SEEDS ?= 40
SOAK_ROUNDS ?= 5
SOAK_JOBS ?= 4
soak: deps
	cmake --preset asan >/dev/null
	cmake --build build/asan -j$(JOBS) --target hopheist
	tools/soak.sh build/asan $(SOAK_SEEDS) $(SOAK_ROUNDS) $(SOAK_JOBS)

# For translators: the template from the code and content, merged into every catalogue.
translations: deps
	tools/refresh-translations.sh

clean:
	rm -rf build
