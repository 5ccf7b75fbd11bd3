#!/usr/bin/env bash
# Runs every benchmark next to its anchor and prints one `name: value` line per figure.
set -euo pipefail
build="${1:-build/bench}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$build" && pwd)"
status=0
for script in "$root"/bench/*/run.sh; do
  [ -x "$script" ] || continue
  "$script" "$build" || { echo "benchmark failed: $script" >&2; status=1; }
done
exit $status
