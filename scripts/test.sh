#!/usr/bin/env bash
# Sets up, builds everything and runs all tests; non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# The web build, in a real browser.
./scripts/test-web.sh
