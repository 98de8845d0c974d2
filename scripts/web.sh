#!/usr/bin/env bash
# Builds the game for the browser and serves it on http://127.0.0.1:8000.
#
#   ./scripts/web.sh           install what is missing, build, serve (PORT=8000)
#   ./scripts/web.sh --build   install what is missing and build only
#
# The libraries are built once from Debian's source packages into
# build-web/deps/ (see web/deps.sh); the game goes to build-web/game/ and the
# page to build-web/site/.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *)
    echo "usage: $0 [--build]" >&2
    exit 2
    ;;
esac

source scripts/lib/packages.sh
install_missing web emscripten cmake ninja-build dpkg-dev fonttools fonts-wqy-microhei python3 imagemagick

# The toolchain's JavaScript tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
deps="$PWD/build-web/deps"
web/deps.sh "$deps"
prefix="$deps/prefix"

if [ ! -f build-web/game/build.ninja ]; then
  emcmake cmake -G Ninja -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DOPENSSL_ROOT_DIR="$prefix" \
    -DBRISKO_BUILD_TESTS=OFF -DBRISKO_BUILD_BENCH=OFF -DBRISKO_BUILD_TOOLS=OFF \
    -DBRISKO_WEB_SITE="$PWD/build-web/site" >/dev/null
fi
cmake --build build-web/game -j "${JOBS:-$(nproc)}"
echo "web: the page is in build-web/site/"

if [ "$serve" = 1 ]; then
  exec python3 web/serve.py build-web/site "${PORT:-8000}"
fi
