#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and
# configures build/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libssl-dev libpugixml-dev libpolyclipping-dev
  libpng-dev libjpeg62-turbo-dev libstb-dev
  libfontconfig-dev fonts-wqy-microhei
  libgtest-dev libbenchmark-dev clang-format faketime
  python3 imagemagick
)

source scripts/lib/packages.sh
install_missing setup "${packages[@]}"

if [ ! -f build/build.ninja ]; then
  cmake --preset release >/dev/null
fi
echo "setup: build/ is configured"
