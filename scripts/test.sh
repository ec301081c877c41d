#!/usr/bin/env bash
# Builds and runs every test: a debug build, the multi-threaded state test under
# ThreadSanitizer, then every test again with the address and undefined-behaviour sanitizers.
# GUI tests need a display: CTest starts an Xvfb server for each test process
# (tests/support/run-on-own-display.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# ccache shares objects between checkouts of the project (paths below the root are hashed relative).
export CCACHE_BASEDIR="$PWD"
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
jobs=$(nproc)

run_suite() {
  local build=$1; shift
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKLOMPAR_BUILD_TESTS=ON "${launcher[@]}" "$@" >/dev/null
  cmake --build "$build" --parallel "$jobs"
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600
}

# The debug build also compiles the benchmarks (they run only through scripts/bench.sh).
run_suite build/debug -DKLOMPAR_BUILD_BENCHMARKS=ON

# ThreadSanitizer build of the unit tests, running only the tests that drive state saves,
# restores and slot switches from several threads while audio runs, and that destroy processors
# off the message thread while their timers are due.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DKLOMPAR_BUILD_TESTS=ON "${launcher[@]}" -DKLOMPAR_SANITIZERS=thread >/dev/null
cmake --build build/tsan --parallel "$jobs" --target klompar_tests
TSAN_OPTIONS=halt_on_error=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tsan/tests/klompar_tests --gtest_filter='StateThreads.*:ProcessorTeardown.*'

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan -DKLOMPAR_SANITIZERS=address,undefined
