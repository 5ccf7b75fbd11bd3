#!/usr/bin/env bash
# The time trial from the command line, as a player or a speed-runner uses it: headless computer
# runs on one data directory (the second races the first's ghost), the records listing, the
# ghost picture, watching the ghost, and the flags that do not fit together.
# Usage: timetrial.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
. "$(dirname "$0")/lib.sh"
begin_checks
data="$work/data"

# The one result line of a headless trial.
result() { grep '^trial map ' "$work/out"; }

# First run: nothing to beat, so a new record, and both files are written.
run --headless --seed 1 --time-trial 0 --computer --data-dir "$data"
line=$(result)
[ "$rc" -eq 0 ] || fail "first trial exited $rc: $err"
[[ $line =~ ^trial\ map\ \"Docks\"\ time\ ([0-9]+\.[0-9][0-9])\ s\ new\ record$ ]] || fail "first trial line: '$line'"
first=${BASH_REMATCH[1]:-}
[ -f "$data/mapRecords.data" ] && [ -f "$data/hist-0-1.data" ] || fail "first trial wrote: $(ls "$data")"
grep -q "Racing the ghost" <<<"$out" && fail "first trial raced a ghost that did not exist"

# Second run, a new process: it reads the first run's record and races its ghost.
run --headless --seed 2 --time-trial docks --computer --data-dir "$data"
line=$(result)
[ "$rc" -eq 0 ] || fail "second trial exited $rc: $err"
grep -q "Racing the ghost of the" <<<"$out" || fail "second trial did not race the ghost: $out"
if [[ $line =~ ^trial\ map\ \"Docks\"\ time\ ([0-9.]+)\ s\ record\ ([0-9.]+)\ s\ (new\ record|beat\ by\ [0-9.]+\ s)$ ]]; then
  [ "${BASH_REMATCH[2]}" = "$first" ] || fail "second trial compared with ${BASH_REMATCH[2]}, not the first run's $first"
  second=${BASH_REMATCH[1]}
  best=$(awk -v a="$first" -v b="$second" 'BEGIN { print (b + 0 < a + 0) ? b : a }')
else
  fail "second trial line: '$line'"
  best=$first
fi

# The records listing shows the best time and its stored run.
run records --data-dir "$data"
[ "$rc" -eq 0 ] || fail "records exited $rc: $err"
listed=$(sed -n 's/^  VERSION 1:\t\([0-9.]*\) s\thist-0-1.data: [0-9]* samples.*/\1/p' <<<"$out")
# The listing has thousandths, the trial line hundredths.
awk -v a="$listed" -v b="$best" 'BEGIN { d = a - b; exit !(a != "" && d < 0.006 && d > -0.006) }' ||
  fail "records listing (best $best): $out"

# The stored run as a picture over the course.
run ghost "$data/hist-0-1.data" --png "$work/ghost.png"
[ "$rc" -eq 0 ] || fail "ghost --png exited $rc: $err"
grep -q 'over map "Docks"' <<<"$out" || fail "ghost picture not drawn over the map: $out"
[ "$(head -c 4 "$work/ghost.png" | od -An -tx1 | tr -d ' \n')" = "89504e47" ] || fail "ghost.png is not a PNG"
# A copy whose name says nothing of its map still draws, as the path alone.
cp "$data/hist-0-1.data" "$work/someones-run.data"
run ghost "$work/someones-run.data" --png "$work/alone.png"
[ "$rc" -eq 0 ] && grep -q "path alone" <<<"$out" || fail "ghost picture without a map: rc $rc, '$out' '$err'"
run ghost "$work/missing.data" --png "$work/none.png"
[ "$rc" -eq 2 ] && [ ! -e "$work/none.png" ] || fail "ghost picture of a missing file: rc $rc"

# Watching the ghost: it ends at the record, and nothing is stored.
cp "$data/mapRecords.data" "$work/records-before"
run --headless --seed 3 --time-trial 0 --computer --view-ghost --data-dir "$data"
[ "$rc" -eq 0 ] || fail "view-ghost exited $rc: $err"
[[ $(result) == "trial map \"Docks\" time ${best} s (the record's ghost)" ]] || fail "view-ghost line: '$(result)' (best $best)"
cmp -s "$data/mapRecords.data" "$work/records-before" || fail "watching the ghost changed the records"

# Flags that do not fit: exit 2 with a reason, nothing raced.
while IFS='|' read -r args why; do
  [ -z "$args" ] && continue
  # shellcheck disable=SC2086
  run --data-dir "$work/bad" $args
  [ "$rc" -eq 2 ] && grep -q -- "$why" <<<"$err" || fail "'$args': exit $rc, stderr '$err'"
  [ -e "$work/bad/mapRecords.data" ] && fail "'$args' wrote a record"
done <<'CASES'
--headless --time-trial Nowhere --computer|No map "Nowhere" for the time trial; the maps are 0 "Docks"
--headless --time-trial 0|needs --computer
--headless --view-ghost|--view-ghost needs --time-trial
--headless --computer|--computer needs --time-trial
--headless --time-trial 0 --computer --rounds 2|do not go together
CASES

finish "time trial command line"
