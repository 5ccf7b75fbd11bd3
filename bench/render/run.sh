#!/usr/bin/env bash
# Frame time of the split-screen render scene next to the SDL sprite anchor, both with SDL's
# software renderer under Xvfb, alternating three runs each; then the same scene at its busiest
# (the whole two-player HUD, tracers, explosions), whose budget is a 120 Hz frame (8.3 ms).
# Usage: bench/render/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
anchors="$(git -C "$here" rev-parse --show-toplevel)/../shared/anchors"
ours_bin="$build/bench/render/render_bench"
anchor_bin="$build/rendbench"

g++ -std=c++20 -O2 -o "$anchor_bin" "$anchors/rendbench.cpp" $(sdl2-config --cflags --libs) -lGL

if command -v xvfb-run >/dev/null; then
  screen=(xvfb-run -a -s "-screen 0 1280x720x24")
else
  screen=()  # an X display is expected to exist already
fi

# The anchor's mix: 1000 alpha-blended 32 px sprites from one atlas, unrotated and unscaled, over
# a full-screen background in split viewports, batching on and the X11 framebuffer unaccelerated.
anchor_args=(--driver software --sprites 1000 --size 32 --scaled 0 --rotate 0 --split 1 --bg 1 --batch 1 --fbaccel 0 --frames 600)

ours=()
anchor=()
busy=()
for _ in 1 2 3; do
  out="$("${screen[@]}" "$ours_bin" --frames 600 --sprites 1000 --particles 200 --texts 20)"
  ours+=("$(sed -n 's/^render-frame-ms: //p' <<<"$out")")
  out="$("${screen[@]}" "$anchor_bin" "${anchor_args[@]}")"
  anchor+=("$(sed -n 's/.*frame ms median \([0-9.]*\).*/\1/p' <<<"$out")")
  out="$("${screen[@]}" "$ours_bin" --frames 600 --sprites 1000 --particles 200 --texts 20 --busy 1)"
  busy+=("$(sed -n 's/^render-busy-frame-ms: //p' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
o="$(median "${ours[@]}")"
a="$(median "${anchor[@]}")"
echo "render-frame-ms: $o"
echo "render-anchor-frame-ms: $a"
echo "render-vs-anchor-ratio: $(awk -v o="$o" -v a="$a" 'BEGIN { printf "%.2f", o / a }')"
echo "render-busy-frame-ms: $(median "${busy[@]}")"
