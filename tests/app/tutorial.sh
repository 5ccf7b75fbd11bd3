#!/usr/bin/env bash
# A new player's first match opens with the how-to-play panel, driven through the real
# executable: a key in its first 1.5 s or Escape leaves it up, a key after that dismisses it,
# and the store remembers that the player has seen it. Usage: tutorial.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
. "$(dirname "$0")/lib.sh"
begin_checks

# Straight into a match (the scene loads before frame 0), then the script's keys.
play() {
  local name="$1"; shift
  printf '%s\n' "$@" >"$work/$name.txt"
  "$exe" --headless --seed 1 --frames 240 --scene game --data-dir "$work/$name" --input "$work/$name.txt" >/dev/null 2>"$work/$name.err" \
    || fail "$name: run exited $?: $(cat "$work/$name.err")"
}
seen() { [ "$(pref "$work/$1" TutorialSeen)" = 1 ]; }

# W about 0.8 s into the match: too early.
play early '50 down W' '52 up W'
seen early && fail "a key 0.8 s in dismissed the tutorial"
# Escape well after 1.5 s: never.
play escape '150 down Escape' '152 up Escape'
seen escape && fail "Escape dismissed the tutorial"
# The early key, then W 2.5 s in: dismissed, and remembered.
play later '50 down W' '52 up W' '150 down W' '152 up W'
seen later || fail "a key 2.5 s into the match did not dismiss the tutorial"

finish tutorial
