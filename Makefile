# micro-client: the two set-up commands are `make run` and `make test`.
# Every target installs what is missing first (as root on Debian 12) and
# reuses the cached dependency builds.
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
WIN := $(BUILD)/win
NATIVE := $(BUILD)/native
NATIVE_BENCH := $(BUILD)/native-bench
JOBS := $(shell nproc)
CMAKE_GEN := -G Ninja

.PHONY: all build test run bench deps win native native-bench clean fuzz

all: build

deps:
	@bash build-aux/install-packages.sh
	@bash build-aux/cross-deps.sh

$(WIN)/build.ninja:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(WIN) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/toolchain-i686-mingw.cmake

$(NATIVE)/build.ninja:
	@$(MAKE) --no-print-directory deps
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON

$(NATIVE_BENCH)/build.ninja:
	@$(MAKE) --no-print-directory deps
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORVEX_SANITIZE=OFF

win: deps $(WIN)/build.ninja
	cmake --build $(WIN) -j $(JOBS)
	@cp -f $(WIN)/micro-client.exe $(BUILD)/micro-client.exe
	@if [ -f $(WIN)/mctool.exe ]; then cp -f $(WIN)/mctool.exe $(BUILD)/mctool.exe; fi

native: deps $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
	@true

native-bench: deps $(NATIVE_BENCH)/build.ninja
	@# orvex_bench exists once bench/ holds a benchmark source.
	@if ls bench/*.cpp >/dev/null 2>&1; then cmake --build $(NATIVE_BENCH) -j $(JOBS) --target orvex_bench; fi

build: win

test: win native
	@bash build-aux/run-tests.sh

run: win
	@bash build-aux/run-launcher.sh

bench: win native-bench
	@bash build-aux/run-bench.sh

# Longer fuzzing on demand (make test runs a short pass): FUZZ_TIME seconds.
FUZZ_TIME ?= 600
fuzz: native
	cd $(NATIVE)/fuzz && ../decompress_fuzz -max_total_time=$(FUZZ_TIME) -max_len=65536 \
	  -rss_limit_mb=2048 decompress-corpus decompress-seeds
	cd $(NATIVE)/fuzz && ../text_reader_fuzz -max_total_time=$(FUZZ_TIME) -max_len=65536 \
	  -rss_limit_mb=2048 text-reader-corpus $(ROOT)/fuzz/text-reader-seeds
	cd $(NATIVE)/fuzz && ../config_fuzz -max_total_time=$(FUZZ_TIME) -max_len=65536 \
	  -rss_limit_mb=2048 config-corpus config-seeds
	cd $(NATIVE)/fuzz && ../script_binding_fuzz -max_total_time=$(FUZZ_TIME) -max_len=4096 \
	  -rss_limit_mb=2048 -timeout=20 -dict=$(ROOT)/fuzz/script.dict script-corpus $(ROOT)/fuzz/script-seeds
	cd $(NATIVE)/fuzz && ../hash_archive_fuzz -max_total_time=$(FUZZ_TIME) -max_len=65536 \
	  -rss_limit_mb=2048 hash-archive-corpus hash-archive-seeds
	cd $(NATIVE)/fuzz && for kind in zip memory-image manifest; do \
	  ../$$(echo $$kind | tr - _)_fuzz -max_total_time=$(FUZZ_TIME) -max_len=65536 \
	    -rss_limit_mb=2048 $$kind-corpus storage-seeds/$$kind || exit 1; done

clean:
	rm -rf $(WIN) $(NATIVE) $(NATIVE_BENCH) $(BUILD)/run $(BUILD)/micro-client.exe $(BUILD)/mctool.exe
