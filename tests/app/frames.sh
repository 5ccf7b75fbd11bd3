#!/usr/bin/env bash
# Game frames are the same at any frame rate: the computer's time trial and a scripted human's
# race, run in a window under Xvfb at frame limits 30, 60 and 144, stand exactly where the same
# run stands headless after the same number of game frames (the race's state line: the frame,
# the trial clock, every character's pose and velocity). A window runs in real time, so the runs
# are short and go side by side.
# Usage: frames.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
export SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A fresh data directory: the how-to-play panel seen, a small window (drawing is cheap, so the
# high limits are reached), and the frame limit asked for (none for a headless run).
data() {
  local dir="$work/$1" limit="$2"
  mkdir -p "$dir"
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}, "window-width": {"i": 480}, "window-height": {"i": 270}%s}\n' \
    "${limit:+, \"settings-frameLimit\": {\"i\": $limit\}}" >"$dir/prefs.json"
  echo "$dir"
}

# Player 1 readies up with E, then hops right and fires whatever the boxes give, with taps of
# one frame and holds of many.
{
  printf '30 down E\n32 up E\n'
  for ((f = 200; f < 1200; f += 50)); do
    printf '%d down E\n%d up E\n%d down R\n%d up R\n' "$f" $((f + 20)) $((f + 40)) $((f + 41))
  done
  printf '1100 down W\n1100 up W\n'
} >"$work/script.txt"

trial=(--time-trial 0 --computer --seed 9 --frames 600)
race=(--scene game --seed 4 --frames 1200 --input "$work/script.txt")

run_headless() {
  local name="$1"; shift
  SDL_VIDEODRIVER=dummy "$exe" --headless "$@" --data-dir "$(data "$name" "")" >"$work/$name.log" 2>&1 ||
    fail "$name exited $?: $(tail -n 3 "$work/$name.log")"
}
run_windowed() {
  local name="$1" limit="$2"; shift 2
  xvfb-run -a -s "-screen 0 1280x720x24" "$exe" "$@" --data-dir "$(data "$name" "$limit")" \
    >"$work/$name.log" 2>&1 || fail "$name exited $?: $(tail -n 3 "$work/$name.log")"
}

run_headless trial-headless "${trial[@]}" &
run_headless race-headless "${race[@]}" &
for limit in 30 60 144; do run_windowed "trial-$limit" "$limit" "${trial[@]}" & done
for limit in 30 144; do run_windowed "race-$limit" "$limit" "${race[@]}" & done
wait

state() { grep -o 'race at game frame .*' "$work/$1.log"; }
draws() { sed -n 's/.*game frames, \([0-9]*\) draws.*/\1/p' "$work/$1.log"; }

for what in trial race; do
  want="$(state "$what-headless")"
  [[ $want == "race at game frame "* ]] || fail "$what headless: no state line"
  for limit in 30 60 144; do
    [ -e "$work/$what-$limit.log" ] || continue
    grep -q "Frames limited to $limit per second" "$work/$what-$limit.log" || fail "$what at $limit: the limit was not applied"
    got="$(state "$what-$limit")"
    [ "$got" = "$want" ] || fail "$what at a limit of $limit stands elsewhere:
  headless: $want
  windowed: $got"
    echo "$what at $limit: $(draws "$what-$limit") draws for the game frames"
  done
done
# The four humans and computers of the race are all in its line.
[[ $(state race-headless) == *" P4 ("* ]] || fail "the race's line misses players: $(state race-headless)"
# At 30 a second every draw shows two game frames.
d=$(draws trial-30)
[ -n "$d" ] && [ "$d" -le 330 ] || fail "a limit of 30 drew $d times for 600 game frames"

[ "$failures" -eq 0 ] && echo "frames: ok"
exit $((failures > 0))
