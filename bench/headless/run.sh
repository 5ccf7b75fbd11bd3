#!/usr/bin/env bash
# Headless simulation speed of a computer-only 4-player round with items on every map next to the bare-Box2D
# anchor's 180 s round, both pinned to one core, alternating three runs each; every figure is the
# median over the runs. Usage: bench/headless/run.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
anchors="$(git -C "$here" rev-parse --show-toplevel)/../shared/anchors"
ours_bin="$build/bench/headless/headless_bench"
anchor_bin="$build/physbench"
runs="${HEADLESS_BENCH_RUNS:-3}"

g++ -std=c++20 -O2 -o "$anchor_bin" "$anchors/physbench.cpp" -lbox2d

if command -v taskset >/dev/null && taskset -c 0 true 2>/dev/null; then
  pin=(taskset -c 0)
else
  pin=()
  echo "# taskset unavailable: runs are not pinned to one core"
fi

# The rounds read and may write preferences; keep them away from the player's own.
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

names=(headless-speed-x headless-physics-us-per-frame headless-rest-us-per-frame frame-median-us frame-p99-us frame-max-us)
declare -A ours
speed=()
tick=()
for run in $(seq "$runs"); do
  out="$("${pin[@]}" "$ours_bin" --seed 1 --round-limit 180 --data-dir "$data")"
  # The per-map lines and notes of the first run only: later runs repeat them.
  [ "$run" = 1 ] && grep '^#' <<<"$out" || true
  for n in "${names[@]}"; do ours[$n]+="$(sed -n "s/^$n: //p" <<<"$out") "; done
  out="$("${pin[@]}" "$anchor_bin" round --steps 9000)"
  speed+=("$(sed -n 's/.*=> \([0-9.]*\)x real time.*/\1/p' <<<"$out")")
  out="$("${pin[@]}" "$anchor_bin" bench --steps 9000)"
  # The anchor's whole tick: controllers, world step and rays.
  tick+=("$(sed -n 's/^total *median *\([0-9.]*\).*/\1/p' <<<"$out")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# shellcheck disable=SC2086
s="$(median ${ours[headless-speed-x]})"
a="$(median "${speed[@]}")"
t="$(median "${tick[@]}")"
echo "headless-speed-x: $s"
echo "headless-anchor-speed-x: $a"
echo "headless-vs-anchor-ratio: $(awk -v s="$s" -v a="$a" 'BEGIN { printf "%.3f", s / a }')"
# Every round here has boxes, items, shots and blasts: the same rounds are the item rounds.
echo "items-round-speed-x: $s"
echo "items-round-vs-anchor-ratio: $(awk -v s="$s" -v a="$a" 'BEGIN { printf "%.3f", s / a }')"
# shellcheck disable=SC2086
echo "frame-p99-us: $(median ${ours[frame-p99-us]})"
# shellcheck disable=SC2086
echo "frame-max-us: $(median ${ours[frame-max-us]})"
# shellcheck disable=SC2086
echo "headless-physics-us-per-frame: $(median ${ours[headless-physics-us-per-frame]})"
# shellcheck disable=SC2086
echo "headless-rest-us-per-frame: $(median ${ours[headless-rest-us-per-frame]})"
echo "headless-anchor-tick-us: $t"
# shellcheck disable=SC2086
echo "# targets: speed >= 350x and >= half the anchor's; items-round-speed-x >= 0.8 of the anchor's; p99 <= 10x the anchor's median tick ($(awk -v t="$t" 'BEGIN { printf "%.0f", 10 * t }') us); max <= 2000 us; frame median $(median ${ours[frame-median-us]}) us"
