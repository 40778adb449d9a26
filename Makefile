# micro-client: the two set-up commands are `make run` and `make test`.
# Every target installs what is missing first (as root on Debian 12) and
# reuses the cached dependency builds.
SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
WIN := $(BUILD)/win
WIN64 := $(BUILD)/win64
NATIVE := $(BUILD)/native
NATIVE_BENCH := $(BUILD)/native-bench
JOBS := $(shell nproc)
CMAKE_GEN := -G Ninja

# The Windows architecture the tests run in: i686 (the shipped program, under
# wine32) where the kernel runs 32-bit programs, else x86_64 (under wine64).
# `make test WIN_ARCH=x86_64` takes the 64-bit path on any machine. The
# shipped program is the i686 build either way.
WIN_ARCH ?= $(shell bash build-aux/i386-support.sh arch)
ifeq ($(WIN_ARCH),x86_64)
WIN_TEST := $(WIN64)
# Only the shipped programs of the 32-bit build: its tests run as x86_64.
WIN_TARGETS := --target micro-client mctool
else ifeq ($(WIN_ARCH),i686)
WIN_TEST := $(WIN)
WIN_TARGETS :=
else
$(error WIN_ARCH must be i686 or x86_64, not '$(WIN_ARCH)')
endif
export ORVEX_WIN_ARCH := $(WIN_ARCH)
export ORVEX_WIN_BUILD := $(WIN_TEST)

.PHONY: all build test run bench deps win win64 native native-bench clean fuzz

all: build

deps:
	@bash build-aux/install-packages.sh $(WIN_ARCH)
	@bash build-aux/i386-support.sh ensure
	@bash build-aux/cross-deps.sh i686
	@if [ "$(WIN_ARCH)" = x86_64 ]; then bash build-aux/cross-deps.sh x86_64; fi

$(WIN)/build.ninja:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(WIN) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/toolchain-i686-mingw.cmake

$(WIN64)/build.ninja:
	@$(MAKE) --no-print-directory deps
	cmake -S . -B $(WIN64) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=$(ROOT)/cmake/toolchain-x86_64-mingw.cmake

$(NATIVE)/build.ninja:
	@$(MAKE) --no-print-directory deps
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON

$(NATIVE_BENCH)/build.ninja:
	@$(MAKE) --no-print-directory deps
	CC=clang CXX=clang++ cmake -S . -B $(NATIVE_BENCH) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DORVEX_SANITIZE=OFF

win: deps $(WIN)/build.ninja
	cmake --build $(WIN) -j $(JOBS) $(WIN_TARGETS)
	@cp -f $(WIN)/micro-client.exe $(BUILD)/micro-client.exe
	@cp -f $(WIN)/micro-client.exe.debug $(BUILD)/micro-client.exe.debug
	@if [ -f $(WIN)/mctool.exe ]; then cp -f $(WIN)/mctool.exe $(BUILD)/mctool.exe; fi
	@if [ "$(WIN_ARCH)" = x86_64 ]; then $(MAKE) --no-print-directory win64; fi

# The x86_64 test configuration: every Windows test program, run under wine64.
win64: deps $(WIN64)/build.ninja
	cmake --build $(WIN64) -j $(JOBS)

native: deps $(NATIVE)/build.ninja
	cmake --build $(NATIVE) -j $(JOBS)
	@true

native-bench: deps $(NATIVE_BENCH)/build.ninja
	@# orvex_bench exists once bench/ holds a benchmark source.
	@if ls bench/*.cpp >/dev/null 2>&1; then cmake --build $(NATIVE_BENCH) -j $(JOBS) --target orvex_bench mctool; fi

build: win

test: win native
	@bash build-aux/run-tests.sh

run: win
	@bash build-aux/run-launcher.sh

bench: win native-bench
	@bash build-aux/run-bench.sh

# The soak run under Wine, not part of make test: SOAK_CYCLES cycles of the
# typical run in one launcher process (bench/win32/soak_run.py).
SOAK_CYCLES ?= 200
.PHONY: soak
soak: win
	@bash bench/win32/run-soak.sh $(SOAK_CYCLES)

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
	if [ -x $(NATIVE)/program_resources_fuzz ]; then cd $(NATIVE)/fuzz && ../program_resources_fuzz \
	  -max_total_time=$(FUZZ_TIME) -max_len=65536 -rss_limit_mb=2048 program-resources-corpus \
	  $(NATIVE)/fixtures/programs; fi

clean:
	rm -rf $(WIN) $(WIN64) $(NATIVE) $(NATIVE_BENCH) $(BUILD)/run $(BUILD)/micro-client.exe $(BUILD)/micro-client.exe.debug $(BUILD)/mctool.exe
