#!/usr/bin/env bash
# Prints the online play figures: about a minute of real-time matches on loopback in one process
# (bytes, input delay, stalls), then net-desyncs: 100 rounds of four real game processes on
# 127.0.0.1, headless, every player steered by the computer, each link losing 5% (a few minutes).
# Usage: bench/net/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
[ -n "${HH_NET_DESYNCS_ONLY:-}" ] || "$build/bench/net/net_bench"

exe="$build/hopheist"
work=$(mktemp -d)
[ -n "${HH_NET_KEEP:-}" ] && echo "# work folder $work"
[ -n "${HH_NET_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
port=$((20000 + ($$ * 13) % 12000))
rounds=${HH_NET_DESYNC_ROUNDS:-100}
sim="loss=5%"
start=$(date +%s)
"$exe" --headless --data-dir "$work/host" --host "$port" --machines 3 --rounds "$rounds" --seed 5 \
  --round-limit 300 --net-sim "$sim" >"$work/host.out" 2>"$work/host.err" &
pids=($!)
sleep 0.3
for m in 1 2 3; do
  "$exe" --headless --data-dir "$work/j$m" --join "127.0.0.1:$port" --humans 1 --computer --net-sim "$sim" \
    >"$work/j$m.out" 2>"$work/j$m.err" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
desyncs=$(cat "$work"/*.err | grep -c "went out of step" || true)
grep '^round ' "$work/host.out" >"$work/host.lines" || true
for m in 1 2 3; do
  grep '^round ' "$work/j$m.out" | cmp -s - "$work/host.lines" || desyncs=$((desyncs + 1))
done
echo "net-desyncs: $desyncs"
echo "# $(wc -l <"$work/host.lines") of $rounds rounds on 4 machines ($sim each way) in $(( $(date +%s) - start )) s; $failed machines exited non-zero"
