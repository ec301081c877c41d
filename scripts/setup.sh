#!/usr/bin/env bash
# Installs the dependencies, builds the Release VST3 and installs KLOMPAR.vst3 into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/release
# ccache shares objects between checkouts of the project (paths below the root are hashed relative).
export CCACHE_BASEDIR="$PWD"
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target KLOMPAR_VST3 --parallel "$(nproc)"

bundle="$build/plugin/KLOMPAR_artefacts/Release/VST3/KLOMPAR.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/KLOMPAR.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/KLOMPAR.vst3"
