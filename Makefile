# Zephlot: make run | make test | make bench | make format | make fuzz | make fuzz-smoke
SHELL := /bin/bash
ROOT := $(abspath $(dir $(lastword $(MAKEFILE_LIST))))
JOBS ?= $(shell nproc)
ARGS ?=

# A clone in another folder (CI) still hits the compiler cache.
export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := 1

# Configure on every call: sources are found by glob, and a re-glob alone does not
# refresh Qt's generated meta-object code for new classes.
.PHONY: deps run test bench format fuzz fuzz-smoke release-config test-config bench-config

deps:
	@bash $(ROOT)/scripts/install-deps

release-config:
	cmake -S $(ROOT) -B $(ROOT)/build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHLOT_TESTS=OFF

# Line tables only: sanitizer traces keep their lines and the tree is a third smaller.
test-config:
	cmake -S $(ROOT) -B $(ROOT)/build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZEPHLOT_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1

bench-config:
	cmake -S $(ROOT) -B $(ROOT)/build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPHLOT_TESTS=OFF -DZEPHLOT_BENCH=ON

run: deps release-config
	cmake --build $(ROOT)/build/release -j $(JOBS) --target zephlot
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
		echo "No display found. Start Zephlot under a virtual display with:"; \
		echo "  xvfb-run -a $(ROOT)/build/release/zephlot $(ARGS)"; \
		exit 1; \
	fi
	$(ROOT)/build/release/zephlot $(ARGS)

# Freed memory is filled, so that a use after free inside Qt, which is not instrumented, crashes
# the test that causes it instead of reading the intact block in quarantine.
test: deps test-config
	cmake --build $(ROOT)/build/test -j $(JOBS)
	cd $(ROOT)/build/test && \
		ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:max_free_fill_size=4096:free_fill_byte=190 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure -j $(JOBS)

bench: deps bench-config
	cmake --build $(ROOT)/build/bench -j $(JOBS)
	@for b in $(ROOT)/build/bench/bench/bench_*; do \
		[ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b" || exit 1; \
	done

format:
	find $(ROOT)/src $(ROOT)/tests $(ROOT)/bench $(ROOT)/fuzz \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null \
		| xargs -r clang-format -i

# Fuzz harnesses build with clang and libFuzzer; not part of make test. The seed plots of
# fuzz/corpus/ are written again from the tests' sample plot. Run a harness as its header says.
fuzz:
	@bash $(ROOT)/scripts/install-deps fuzz
	CC=clang CXX=clang++ cmake -S $(ROOT)/fuzz -B $(ROOT)/build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(ROOT)/build/fuzz -j $(JOBS)
	QT_QPA_PLATFORM=offscreen $(ROOT)/build/fuzz/write_fuzz_corpus $(ROOT)/fuzz/corpus

# Every harness for a few seconds from its seeds: cheap enough for CI; a report fails it.
fuzz-smoke: fuzz
	cd $(ROOT)/build/fuzz && ctest --output-on-failure -j 2
