#!/usr/bin/env bash
# The whole suite, three times in a row, with the machine kept busy beside it
# (stress-ng --cpu 2): every test must wait for its condition, not for a time.
# Usage: bash tests/under_load.sh [ROUNDS]   (default 3; BUILD_DIR or ./build)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
rounds=${1:-3}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no $build: build first (bash scripts/build.sh)" >&2; exit 1; }
command -v stress-ng >/dev/null || { echo "stress-ng missing: bash scripts/install-deps.sh" >&2; exit 1; }

stress-ng --cpu 2 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT

failed=0
for round in $(seq 1 "$rounds"); do
  echo "== round $round of $rounds, beside stress-ng --cpu 2 (load $(cut -d' ' -f1 /proc/loadavg))"
  start=$SECONDS
  if (cd "$build" && ctest --output-on-failure); then
    echo "== round $round: all passed in $((SECONDS - start)) s"
  else
    echo "== round $round: FAILED after $((SECONDS - start)) s"
    failed=$((failed + 1))
  fi
done
echo "== $((rounds - failed)) of $rounds rounds passed"
[ "$failed" -eq 0 ]
