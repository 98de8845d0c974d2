#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it.
# With --fix, formats those files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! out="$(clang-format --dry-run --Werror "${files[@]}" 2>&1)"; then
  grep -E '^[^ ].*: (error|warning):' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "run scripts/check_format.sh --fix" >&2
  exit 1
fi
echo "format: ${#files[@]} files formatted"
