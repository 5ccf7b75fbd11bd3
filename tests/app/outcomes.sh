#!/usr/bin/env bash
# Outcomes a player sees, through the real executable: the end of a one-human match leaves its
# coin total on the panel once the rows have faded (headless), and a mouse click on the on-screen
# buttons the ready-up draws gets that player ready (in a window, under Xvfb: headless runs do
# no pointer work).
# Usage: outcomes.sh EXE WORKDIR total|click
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

prefs() { mkdir -p "$1"; printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}%s}\n' "$2" >"$1/prefs.json"; }

case "$what" in
total)
  # The human readies up and then stands still; the computer players take the match.
  prefs "$work/d" ', "settings-playUpTo": {"i": 3}, "settings-difficulty": {"i": 1}'
  taps 30 E >"$work/s"
  run --headless --scene game --seed 4 --frames 200000 --data-dir "$work/d" --input "$work/s" --print-scene
  [ "$rc" -eq 0 ] || fail "the match exited $rc: $(tail -3 "$work/err")"
  all="$out"$'\n'"$err"
  paid=$(grep -o '^Paid [0-9]* coins for the match' <<<"$all" | grep -o '[0-9]*')
  [ -n "$paid" ] || fail "the match paid nothing"
  if [ -n "$paid" ]; then
    word=coins; [ "$paid" = 1 ] && word=coin
    shown=$(grep -n "^The panel shows the match's total: +$paid $word\$" <<<"$all" | cut -d: -f1)
    [ -n "$shown" ] || fail "no total of +$paid $word left on the panel: $(grep 'total' <<<"$all")"
    at=$(grep -n '^Paid ' <<<"$all" | cut -d: -f1)
    [ -n "$shown" ] && [ "$shown" -gt "$at" ] || fail "the total came before the payout"
    [ "$(pref "$work/d" Coins)" = "$paid" ] || fail "stored Coins $(pref "$work/d" Coins), paid $paid"
  fi
  # The panel stays: the match is over, no further round starts.
  [ "$(grep -c '^scene 1' <<<"$out")" -ge 2 ] || fail "the match had one round: $(grep '^scene' <<<"$out" | tr '\n' ' ')"
  ;;

click)
  # Windowed, so the interface answers the pointer. The buttons sit at the screen's foot: player
  # 1's lean-right button at about (0.25, 0.92) alone, player 2's at (0.66, 0.92) in a split
  # screen. A click anywhere else readies nobody.
  window() { xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --scene game --seed 3 --frames 150 "$@"; }
  click() { printf '60 mouse down left %s %s\n64 mouse up left %s %s\n' "$1" "$2" "$1" "$2"; }
  prefs "$work/one" ''
  click 0.246 0.924 >"$work/s"
  window --data-dir "$work/one" --input "$work/s" >"$work/out" 2>&1 || fail "one human exited $?: $(tail -3 "$work/out")"
  grep -q '^Player 1 is ready$' "$work/out" || fail "a click on player 1's button did not ready them"
  click 0.5 0.1 >"$work/s"
  window --data-dir "$work/one" --input "$work/s" >"$work/out" 2>&1 || fail "a stray click exited $?"
  grep -q 'is ready$' "$work/out" && fail "a click on the sky readied someone"
  prefs "$work/two" ', "settings-realPlayers": {"i": 2}, "settings-numPlayers": {"i": 4}'
  click 0.66 0.924 >"$work/s"
  window --data-dir "$work/two" --input "$work/s" >"$work/out" 2>&1 || fail "two humans exited $?"
  grep -q '^Player 2 is ready$' "$work/out" || fail "a click on player 2's button did not ready them"
  grep -q '^Player 1 is ready$' "$work/out" && fail "player 2's button readied player 1"
  ;;
esac

finish "outcomes $what"
