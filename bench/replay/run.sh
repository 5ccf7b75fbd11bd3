#!/usr/bin/env bash
# Prints the replay figures. Usage: bench/replay/run.sh BUILD_DIR
#   replay-bytes-per-minute   a real recorded match: four players, two of them scripted humans
#                             who hop along, lean both ways and use their items (aim: <= 4096)
#   replay-seek-ms            a seek back to the last second of a 2-minute round of that match,
#                             re-simulating it from the round's start (aim: < 200)
#   replay-resim-speed-x      how many times real time that re-simulation runs
# then the made-up match's file figures.
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data"

# Easy computer players, so the first round runs past two minutes for the seek.
printf '{"settings-realPlayers": {"i": 2}, "settings-numPlayers": {"i": 4}, "settings-difficulty": {"i": 0}, "TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' \
  >"$work/data/prefs.json"
frames=$((6 * 60 * 60))
{
  printf '30 down E\n32 up E\n90 down O\n92 up O\n'
  # Player 1 leans right in bursts of 0.4 to 1.3 s; player 2 leans left and right in turn;
  # both use their item every few seconds.
  for ((f = 300, k = 0; f < frames; f += 70 + (k * 37) % 53, k++)); do
    hold=$((24 + (k * 29) % 56))
    printf '%d down E\n%d up E\n' "$f" $((f + hold))
    if ((k % 2)); then key=I; else key=O; fi
    printf '%d down %s\n%d up %s\n' $((f + 11)) "$key" $((f + 11 + (hold * 3) / 4)) "$key"
    ((k % 5 == 0)) && printf '%d down R\n%d up R\n%d down P\n%d up P\n' $((f + 40)) $((f + 43)) $((f + 50)) $((f + 52))
  done
} >"$work/script.txt"
"$build/hopheist" --headless --seed 12 --scene game --frames "$frames" --data-dir "$work/data" \
  --input "$work/script.txt" --record "$work/match.hhreplay" >"$work/run.out" 2>&1
bytes=$(stat -c %s "$work/match.hhreplay")
echo "# a $((frames / 3600))-minute match of 2 scripted humans and 2 computer players: $bytes bytes"
echo "replay-bytes-per-minute: $((bytes * 3600 / frames))"
"$build/bench/replay/replay_seek_bench" --replay "$work/match.hhreplay" --data-dir "$work/data"
"$build/bench/replay/replay_bench"
