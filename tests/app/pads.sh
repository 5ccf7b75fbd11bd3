#!/usr/bin/env bash
# Two humans on two controllers, driven through the real executable headless: the controller
# pressed first is player 1 whatever the plug order, each one's press readies its player, and
# pulling one out mid-race pauses the game until it is plugged back in. Usage: pads.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
. "$(dirname "$0")/lib.sh"
begin_checks
mkdir -p "$work/data"

printf '{"settings-realPlayers": {"i": 2}, "settings-numPlayers": {"i": 4}, "TutorialSeen": {"i": 1}}\n' \
  >"$work/data/prefs.json"
cat >"$work/script.txt" <<'SCRIPT'
0 pad 0 add
0 pad 1 add
40 pad 1 down leftshoulder
42 pad 1 up leftshoulder
70 pad 0 down a
72 pad 0 up a
1200 pad 0 remove
1300 pad 0 add
SCRIPT
"$exe" --headless --seed 2 --frames 1400 --scene game --data-dir "$work/data" --input "$work/script.txt" \
  >"$work/out" 2>"$work/err" || fail "run exited $?: $(tail -3 "$work/err")"

# The lines that tell the story, in the order they must come.
expected=(
  '"script pad 1" plays for player 1'
  'Player 1 is ready'
  '"script pad 0" plays for player 2'
  'Player 2 is ready'
  "Player 2's controller was disconnected; the game is paused until it is back"
  '"script pad 0" is back: it plays for player 2'
  'Every player has a controller again; the game goes on'
)
line=0
for want in "${expected[@]}"; do
  at=$(grep -nF -- "$want" "$work/out" | head -1 | cut -d: -f1)
  if [ -z "$at" ]; then fail "no line '$want'"; continue; fi
  [ "$at" -gt "$line" ] || fail "'$want' came before the line it follows"
  line=$at
done

[ "$failures" -eq 0 ] || { echo "--- stdout"; cat "$work/out"; }
finish pads
