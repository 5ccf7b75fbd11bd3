#!/bin/sh
# A headless race prints the same round lines, byte for byte, as recorded in expected/.
# Drawing between physics steps, frame pacing and the like must never reach the simulation.
# A change meant to alter play (a new item, a tuned character) re-records them:
#   hopheist --headless --players 4 --humans 0 --rounds 3 --seed S | grep '^round'
set -u
exe="$1"; seed="$2"; expected="$3"; work="$4"
rm -rf "$work" && mkdir -p "$work"
"$exe" --headless --players 4 --humans 0 --rounds 3 --seed "$seed" --data-dir "$work/data" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
if [ $rc -ne 0 ]; then echo "run exited $rc"; cat "$work/err.txt"; exit 1; fi
grep '^round' "$work/out.txt" >"$work/rounds.txt"
if ! cmp -s "$work/rounds.txt" "$expected"; then
  echo "round lines changed for seed $seed:"
  diff "$expected" "$work/rounds.txt"
  exit 1
fi
