#!/usr/bin/env bash
# Frame time of the shipped maps in split screen with their scenery, under Xvfb with SDL's
# software renderer, as the game draws there. Usage: bench/maprender/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
if command -v xvfb-run >/dev/null; then
  screen=(xvfb-run -a -s "-screen 0 1280x720x24")
else
  screen=()
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="$(HOPHEIST_DATA_DIR="$data" "${screen[@]}" "$build/bench/maprender/map_render_bench")"
grep '^#' <<<"$out" || true
grep '^map-split-frame-ms: ' <<<"$out"
echo "# target: map-split-frame-ms <= 8.3 (one 120 Hz frame)"
