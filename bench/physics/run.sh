#!/usr/bin/env bash
# One physics tick of the reference race scene through our layer next to the bare-Box2D anchor
# on the same scene; prints the medians and their ratio. Usage: bench/physics/run.sh BUILD_DIR
#
# The two runs start from the same scene but drift apart (our API speaks degrees, so the
# controllers' torques differ in the last bits), and one seed's trajectory can cost a few
# percent more Box2D work than another's. So both programs run the same three seeds, twice,
# alternating, and the figures are the medians over those runs.
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
anchors="$(git -C "$here" rev-parse --show-toplevel)/../shared/anchors"
ours_bin="$build/bench/physics/physics_bench"
anchor_bin="$build/physbench"
steps="${PHYSICS_BENCH_STEPS:-20000}"

g++ -std=c++20 -O2 -o "$anchor_bin" "$anchors/physbench.cpp" -lbox2d

ours=()
anchor=()
for _ in 1 2; do
  for seed in 12345 12346 12347; do
    out="$("$ours_bin" --steps "$steps" --seed "$seed" 2>/dev/null)"
    ours+=("$(sed -n 's/^physics-tick-us-median: //p' <<<"$out")")
    out="$("$anchor_bin" bench --steps "$steps" --seed "$seed")"
    # The anchor's "total": controllers, world step and rays, as our tick.
    anchor+=("$(sed -n 's/^total *median *\([0-9.]*\).*/\1/p' <<<"$out")")
  done
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
o="$(median "${ours[@]}")"
a="$(median "${anchor[@]}")"
echo "physics-step-us: $o"
echo "physics-anchor-step-us: $a"
echo "physics-overhead-ratio: $(awk -v o="$o" -v a="$a" 'BEGIN { printf "%.3f", o / a }')"
