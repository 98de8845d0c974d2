#!/usr/bin/env bash
# Builds the web build and runs its tests in headless chromium against the page
# served on a loopback port. Needs the desktop build too: the home screen is
# compared with the desktop's own headless screenshot of it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/web.sh --build

missing=()
command -v chromium >/dev/null 2>&1 || [ -n "${BRISKO_CHROMIUM:-}" ] || missing+=(chromium)
command -v npm >/dev/null 2>&1 || missing+=(npm)
source scripts/lib/packages.sh
install_packages test-web "${missing[@]}"

# The desktop game, for the reference screenshot.
if [ ! -x build/brisko ]; then
  ./scripts/setup.sh
  cmake --build build --target brisko
fi

(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free loopback port, taken by the server itself (port 0) and read back.
BRISKO_SERVE_QUIET=1 python3 web/serve.py build-web/site 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  grep -q "^serving" "$work/serve.log" 2>/dev/null && break
  sleep 0.1
done
url="$(sed -n 's/^serving the game on //p' "$work/serve.log")"
if [ -z "$url" ]; then
  echo "test-web: the page server did not start:" >&2
  cat "$work/serve.log" >&2
  exit 1
fi

export BRISKO_WEB_URL="$url" BRISKO_NATIVE="$PWD/build/brisko" BRISKO_ASSETS="$PWD/assets"
export BRISKO_WORK="$work"
(cd tests/web && node --test --test-concurrency=1 .)
