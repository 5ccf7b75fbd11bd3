#!/usr/bin/env bash
# Input latency in a window under Xvfb with SDL's software renderer, at a 60 Hz frame limit: from
# a key's event to the first presented draw that shows its effect. Usage: bench/latency/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "benchmark needs a display or xvfb-run" >&2; exit 1; }
  screen=(xvfb-run -a -s "-screen 0 1280x720x24")
else
  screen=()
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
out="$(HOPHEIST_DATA_DIR="$data" SDL_AUDIODRIVER=dummy "${screen[@]}" "$build/bench/latency/input_latency_bench" --presses 40)"
grep '^#' <<<"$out" || true
grep '^input-latency-ms: ' <<<"$out"
echo "# target: input-latency-ms <= one game frame (16.7) plus the draw's render and present"
