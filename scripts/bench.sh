#!/usr/bin/env bash
# Builds the audio-path benchmarks in Release and runs them. Extra arguments go to Google
# Benchmark (for example --benchmark_filter=DefaultPreset or --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD"
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKLOMPAR_BUILD_BENCHMARKS=ON "${launcher[@]}" >/dev/null
cmake --build build/release --parallel "$(nproc)" --target klompar_benchmarks
build/release/benchmarks/klompar_benchmarks "$@"
