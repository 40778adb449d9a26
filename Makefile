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

# The Wine that runs the i686 programs (the shipped program and its tests):
# wine32 where the kernel runs 32-bit programs, else wow64 (Debian 13's Wine
# in a root of its own under build/, which runs them inside its 64-bit
# process). `make test WINE_MODE=wow64` takes that path on any machine.
ifeq ($(origin WINE_MODE),undefined)
WINE_MODE := $(or $(ORVEX_WINE_MODE),$(shell bash build-aux/i386-support.sh mode))
endif
ifeq ($(filter $(WINE_MODE),wine32 wow64),)
$(error WINE_MODE must be wine32 or wow64, not '$(WINE_MODE)')
endif
export ORVEX_WINE_MODE := $(WINE_MODE)

.PHONY: all build test run bench deps win native native-bench clean fuzz

all: build

deps:
	@bash build-aux/install-packages.sh $(WINE_MODE)
	@bash build-aux/i386-support.sh ensure
	@bash build-aux/cross-deps.sh i686
	@if [ "$(WINE_MODE)" = wow64 ]; then bash build-aux/wow64-root.sh ensure; fi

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
	@cp -f $(WIN)/micro-client.exe.debug $(BUILD)/micro-client.exe.debug
	@if [ -f $(WIN)/mctool.exe ]; then cp -f $(WIN)/mctool.exe $(BUILD)/mctool.exe; fi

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
	cd $(NATIVE)/fuzz && for kind in page server-data revocation-list game-parameters install-files; do \
	  ../$$(echo $$kind | tr - _)_fuzz -max_total_time=$(FUZZ_TIME) -max_len=1048576 -timeout=1 \
	    -rss_limit_mb=2048 $$kind-corpus outside-seeds/$$kind || exit 1; done
	if [ -x $(NATIVE)/program_resources_fuzz ]; then cd $(NATIVE)/fuzz && ../program_resources_fuzz \
	  -max_total_time=$(FUZZ_TIME) -max_len=65536 -rss_limit_mb=2048 program-resources-corpus \
	  $(NATIVE)/fixtures/programs; fi

clean:
	rm -rf $(WIN) $(NATIVE) $(NATIVE_BENCH) $(BUILD)/run $(BUILD)/micro-client.exe $(BUILD)/micro-client.exe.debug $(BUILD)/mctool.exe
