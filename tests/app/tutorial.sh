#!/usr/bin/env bash
# A new player's first match opens with the how-to-play panel, driven through the real
# executable: a key in its first 1.5 s or Escape leaves it up, a key after that dismisses it,
# and the store remembers that the player has seen it. Usage: tutorial.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Return on the title card at frame 10 loads the match at frame 11; then the script's keys.
play() {
  local name="$1"; shift
  { printf '10 down Return\n12 up Return\n'; printf '%s\n' "$@"; } >"$work/$name.txt"
  "$exe" --headless --seed 1 --frames 240 --data-dir "$work/$name" --input "$work/$name.txt" >/dev/null 2>"$work/$name.err" \
    || fail "$name: run exited $?: $(cat "$work/$name.err")"
}
seen() { tr -d ' \n' <"$work/$1/prefs.json" 2>/dev/null | grep -q '"TutorialSeen":{"i":1}'; }

# W about 0.8 s into the match: too early.
play early '60 down W' '62 up W'
seen early && fail "a key 0.8 s in dismissed the tutorial"
# Escape well after 1.5 s: never.
play escape '160 down Escape' '162 up Escape'
seen escape && fail "Escape dismissed the tutorial"
# The early key, then W 2.5 s in: dismissed, and remembered.
play later '60 down W' '62 up W' '160 down W' '162 up W'
seen later || fail "a key 2.5 s into the match did not dismiss the tutorial"

[ "$failures" -eq 0 ] && echo "tutorial: ok"
exit $((failures > 0))
