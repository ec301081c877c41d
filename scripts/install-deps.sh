#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian machine.
# Idempotent: packages already present are not touched, so a second run is fast.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config ccache git locales
  juce-modules-source juce-tools
  libx11-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth nodejs npm
  # Installed typefaces with the characters the embedded ones lack (Greek, Cyrillic, symbols,
  # CJK), for the tests of font fallback.
  fonts-dejavu-core fonts-droid-fallback
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# nodejs/npm may come from elsewhere than Debian (for example a preinstalled Node.js).
if command -v node >/dev/null && command -v npm >/dev/null; then
  remaining=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || remaining+=("$p"); done
  missing=("${remaining[@]+"${remaining[@]}"}")
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The typefaces come from npm, pinned by package-lock.json.
stamp=node_modules/.klompar-lock
if [[ ! -f "$stamp" ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
