#!/usr/bin/env bash
# Many seeded computer-only rounds under the sanitizer build, several processes at once.
# Prints rounds, failures, sanitizer reports, the slowest round per map and whether seeds run
# twice gave identical lines. Usage: tools/soak.sh BUILD_DIR [SEEDS] [ROUNDS_PER_SEED] [JOBS]
# (also SOAK_SEEDS, SOAK_ROUNDS, SOAK_JOBS, SOAK_REPEATS: how many of the seeds run a second time).
set -euo pipefail
build="$(cd "${1:?usage: soak.sh BUILD_DIR [SEEDS] [ROUNDS] [JOBS]}" && pwd)"
seeds="${2:-${SOAK_SEEDS:-40}}"
rounds="${3:-${SOAK_ROUNDS:-5}}"
jobs="${4:-${SOAK_JOBS:-4}}"
repeats="${SOAK_REPEATS:-8}"
game="$build/hopheist"
[ -x "$game" ] || { echo "no game at $game" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: seed and pass (1, or 2 for a repeat); output and errors kept apart per run.
run_one() {
  local seed="$1" pass="$2" dir="$3/$1-$2"
  mkdir -p "$dir"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99" UBSAN_OPTIONS="print_stacktrace=1" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$4" --headless --seed "$seed" --players 4 --humans 0 --rounds "$5" --data-dir "$dir/data" \
    >"$dir/out.txt" 2>"$dir/err.txt" || echo $? >"$dir/rc"
}
export -f run_one

{
  for s in $(seq 1 "$seeds"); do echo "$s 1"; done
  for s in $(seq 1 "$(( repeats < seeds ? repeats : seeds ))"); do echo "$s 2"; done
} | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1" "'"$work"'" "'"$game"'" "'"$rounds"'"'

total=0 failed=0 reports=0
for dir in "$work"/*-1 "$work"/*-2; do
  [ -d "$dir" ] || continue
  n="$(grep -c '^round ' "$dir/out.txt" || true)"
  total=$((total + n))
  # Every round of a run that did not end cleanly counts as failed, as does a missing round.
  missing=$((rounds - n))
  if [ -f "$dir/rc" ] && [ "$missing" -eq 0 ]; then missing=1; fi
  if [ "$missing" -gt 0 ]; then
    failed=$((failed + missing))
    echo "# seed $(basename "$dir"): exit $(cat "$dir/rc" 2>/dev/null || echo 0), $n of $rounds rounds" >&2
  fi
  r="$(grep -c -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$dir/err.txt" || true)"
  reports=$((reports + r))
done
echo "rounds: $total"
echo "failed: $failed"
echo "sanitizer-reports: $reports"
# round 2 map "Docks" order 3,0,1,2 time 81.40 s
for dir in "$work"/*-1; do
  seed="$(basename "$dir")"; seed="${seed%-1}"
  sed -n "s/^round [0-9]* map \"\(.*\)\" order .* time \([0-9.]*\) s.*/\2 $seed \1/p" "$dir/out.txt"
done | sort -t ' ' -k3 -k1,1gr |
  awk '{ t = $1; seed = $2; $1 = ""; $2 = ""; m = substr($0, 3)
         if (!(m in best)) { best[m] = t " s (seed " seed ")"; order[++n] = m } }
       END { for (i = 1; i <= n; ++i) printf "slowest %s: %s\n", order[i], best[order[i]] }'
same=yes
for dir in "$work"/*-2; do
  [ -d "$dir" ] || continue
  first="${dir%-2}-1"
  if ! cmp -s <(grep '^round ' "$first/out.txt") <(grep '^round ' "$dir/out.txt"); then
    same=no
    echo "# seed $(basename "$first") gave different lines the second time" >&2
  fi
done
echo "repeated-seeds-identical: $same"
[ "$failed" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$same" = yes ]
