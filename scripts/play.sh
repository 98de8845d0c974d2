#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build build --target brisko
exec ./build/brisko "$@"
