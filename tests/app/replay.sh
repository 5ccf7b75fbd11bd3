#!/usr/bin/env bash
# Replays through the real executable: a run recorded with --record plays again with
# `replay FILE --headless`, line for line and hash for hash; bad files are refused with one line
# and exit 2; a kill in the middle of a recording leaves the older replays whole.
# Usage: replay.sh EXE WORKDIR CHECK, CHECK one of rounds, trials, humans, refused, killed, windowed
set -uo pipefail
exe="$1"; work="$2"; check="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# Records a headless run into FILE and plays it again; the replay must print the lines the run
# printed, find every hash the same and exit 0. replay_matches NAME FILE ARGS...
replay_matches() {
  local name="$1" file="$2"; shift 2
  "$exe" --headless --data-dir "$work/data" --record "$file" "$@" >"$work/$name.run" 2>"$work/$name.err"
  local rc=$?
  [ "$rc" -eq 0 ] || { fail "$name: the recorded run exited $rc: $(tail -2 "$work/$name.err")"; return; }
  [ -s "$file" ] || { fail "$name: no replay was written"; return; }
  "$exe" replay "$file" --headless --data-dir "$work/data" >"$work/$name.replay" 2>"$work/$name.replay-err"
  rc=$?
  [ "$rc" -eq 0 ] || { fail "$name: the replay exited $rc: $(cat "$work/$name.replay")"; return; }
  grep -E '^(round|trial) ' "$work/$name.run" >"$work/$name.lines"
  grep -E '^(round|trial) ' "$work/$name.replay" >"$work/$name.replayed"
  [ -s "$work/$name.lines" ] || fail "$name: the run printed no line"
  cmp -s "$work/$name.lines" "$work/$name.replayed" ||
    fail "$name: the replay printed other lines: $(diff "$work/$name.lines" "$work/$name.replayed" | head -4)"
  grep -q "The replay played the same: [1-9]" "$work/$name.replay" || fail "$name: no state hash was checked"
}

# Byte offset of the first occurrence of TEXT in FILE: offset FILE TEXT
offset() { grep -obaF "$2" "$1" | head -1 | cut -d: -f1; }

case "$check" in
rounds)
  # Every map of the rotation comes up in six rounds; two seeds, short rounds kept in bounds.
  for seed in 2 9; do
    replay_matches "seed$seed" "$work/seed$seed.hhreplay" --seed "$seed" --players 4 --humans 0 --rounds 6 --round-limit 200
  done
  cat "$work"/seed*.lines | sed 's/.*map "\([^"]*\)".*/\1/' | sort -u >"$work/maps"
  [ "$(wc -l <"$work/maps")" -eq 6 ] || fail "the rounds raced $(wc -l <"$work/maps") maps, not all six: $(tr '\n' ' ' <"$work/maps")"
  replay_matches two "$work/two.hhreplay" --seed 4 --players 2 --humans 0 --rounds 2 --round-limit 200
  ;;
trials)
  replay_matches first "$work/first.hhreplay" --time-trial Rooftops --computer --seed 3
  # The second run races the first one's ghost; its replay races the same record even once it
  # has set a new one itself.
  replay_matches second "$work/second.hhreplay" --time-trial Rooftops --computer --seed 8
  grep -q "record" "$work/second.lines" || fail "the second run raced no record: $(cat "$work/second.lines")"
  replay_matches watched "$work/watched.hhreplay" --time-trial Rooftops --computer --view-ghost --seed 8
  # A run stopped by --frames is a replay cut short where the run stopped.
  "$exe" --headless --data-dir "$work/data" --record "$work/cut.hhreplay" --time-trial 5 --computer --seed 2 \
    --frames 1500 >/dev/null 2>&1 || fail "the trial stopped at 1500 frames exited $?"
  run replay "$work/cut.hhreplay" --headless --data-dir "$work/data"
  [ "$rc" -eq 0 ] || fail "the cut trial's replay exited $rc"
  echo "$out" | grep -qx "replay cut short at 0:25" || fail "the cut trial's replay did not say where it ends: $out"
  ;;
humans)
  # Two humans on one keyboard, scripted: both get ready, then hop along and use their items.
  # Every weapon is a kill short of its first camouflage, whose badge flies into the world.
  mkdir -p "$work/data" "$work/other"
  {
    printf '{"settings-realPlayers": {"i": 2}, "settings-numPlayers": {"i": 4}, "TutorialSeen": {"i": 1}, "NewUser": {"i": 1}'
    for w in Pistol Uzi Rifle Sniper Shotgun TeleportGun RocketLauncher GrenadeLauncher Grenade Bomb RemoteMine TK; do
      printf ', "Wea_%s": {"i": 4}' "$w"
    done
    printf '}\n'
  } >"$work/data/prefs.json"
  {
    printf '30 down E\n32 up E\n90 down O\n92 up O\n'
    for ((f = 300; f < 4200; f += 64)); do
      printf '%d down E\n%d up E\n%d down R\n%d up R\n' "$f" $((f + 24)) $((f + 60)) $((f + 62))
      printf '%d down I\n%d up I\n%d down P\n%d up P\n' $((f + 10)) $((f + 40)) $((f + 44)) $((f + 46))
    done
  } >"$work/script.txt"
  "$exe" --headless --seed 6 --scene game --frames 4200 --data-dir "$work/data" --input "$work/script.txt" \
    --record "$work/humans.hhreplay" >"$work/humans.run" 2>&1 || fail "the scripted match exited $?"
  [ "$(grep -c "is ready" "$work/humans.run")" -eq 2 ] || fail "both humans should get ready: $(grep ready "$work/humans.run")"
  run replay "$work/humans.hhreplay" --headless --data-dir "$work/data"
  [ "$rc" -eq 0 ] || fail "the scripted match's replay exited $rc: $out"
  echo "$out" | grep -qx "replay cut short at 1:10" || fail "the replay should end where the run stopped: $out"
  [ "$(echo "$out" | grep -c "is ready")" -eq 2 ] || fail "the replay should have both humans get ready again"
  echo "$out" | grep -q "The replay played the same: 70 state hashes" || fail "the hashes were not all checked: $out"
  # Watched on a device with other settings and no kills at all: the replay brings its own, and
  # stores nothing of what it plays.
  printf '{"settings-realPlayers": {"i": 1}, "settings-numPlayers": {"i": 2}, "settings-difficulty": {"i": 2}, "TutorialSeen": {"i": 0}}\n' \
    >"$work/other/prefs.json"
  cp "$work/other/prefs.json" "$work/other-before.json"
  run replay "$work/humans.hhreplay" --headless --data-dir "$work/other"
  [ "$rc" -eq 0 ] || fail "the replay on another device exited $rc: $out"
  echo "$out" | grep -q "The replay played the same: 70 state hashes" || fail "the replay on another device: $out"
  cmp -s "$work/other/prefs.json" "$work/other-before.json" || fail "watching a replay changed the preferences"
  grep -q "Camouflage 1 earned" "$work/humans.run" && echo "(a camouflage was earned in the recorded match)"
  # A match started from the menu after 25 s there: the menus' clocks and draws are the
  # match's starting state, and a replay in a fresh process starts from them.
  mkdir -p "$work/menu"
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/menu/prefs.json"
  { taps 1500 Return 1530 Return 1570 Return; printf '1700 down E\n1702 up E\n'
    for ((f = 1800; f < 3600; f += 50)); do printf '%d down E\n%d up E\n' "$f" $((f + 20)); done; } >"$work/menu.txt"
  "$exe" --headless --seed 5 --frames 3600 --data-dir "$work/menu" --input "$work/menu.txt" --print-scene \
    --record "$work/menu.hhreplay" >"$work/menu.run" 2>&1 || fail "the match from the menu exited $?"
  [ "$(grep -c '^scene' "$work/menu.run")" -eq 2 ] || fail "the menu did not start a match: $(grep '^scene' "$work/menu.run")"
  run replay "$work/menu.hhreplay" --headless --data-dir "$work/menu"
  [ "$rc" -eq 0 ] || fail "the match from the menu replayed with $rc: $out"
  echo "$out" | grep -q "The replay played the same: [1-9]" || fail "the match from the menu checked no hash: $out"
  ;;
refused)
  "$exe" --headless --data-dir "$work/data" --record "$work/good.hhreplay" --time-trial 0 --computer --seed 1 \
    --frames 1300 >/dev/null 2>&1 || fail "the run to record exited $?"
  # A flipped byte in the middle of the frames.
  cp "$work/good.hhreplay" "$work/flipped.hhreplay"
  at=$(( $(stat -c %s "$work/good.hhreplay") / 2 ))
  printf "\\x$(printf %02x $(( ($(od -An -tu1 -j "$at" -N1 "$work/good.hhreplay") + 1) % 256 )))" |
    dd of="$work/flipped.hhreplay" bs=1 seek="$at" conv=notrunc status=none
  # Another file format version, another game version, other content: each resealed, so
  # only what it says is wrong with it.
  python3 -c "import sys; b=bytearray(open(sys.argv[1],'rb').read()); b[8]=99; open(sys.argv[2],'wb').write(b)" \
    "$work/good.hhreplay" "$work/format.raw"
  seal "$work/format.raw" "$work/format.hhreplay"
  version=$("$exe" --version)
  vat=$(offset "$work/good.hhreplay" "$version")
  python3 -c "import sys; b=bytearray(open(sys.argv[1],'rb').read()); b[int(sys.argv[3])]=ord('9') if b[int(sys.argv[3])]!=ord('9') else ord('8'); open(sys.argv[2],'wb').write(b)" \
    "$work/good.hhreplay" "$work/version.raw" "$vat"
  seal "$work/version.raw" "$work/version.hhreplay"
  # The content hash: the 8 bytes after the build identity, which follows the version.
  python3 - "$work/good.hhreplay" "$work/content.raw" "$vat" <<'EOF'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
at = int(sys.argv[3])
def varint(p):
    v = s = 0
    while True:
        c = b[p]; p += 1; v |= (c & 0x7f) << s; s += 7
        if c < 0x80: return v, p
n, at = varint(at - 1)        # the version's length byte, then the version
at += n
n, at = varint(at)            # the build identity
at += n
b[at] ^= 0x5a                 # the content hash's first byte
open(sys.argv[2], 'wb').write(b)
EOF
  seal "$work/content.raw" "$work/content.hhreplay"
  printf 'not a replay at all\n' >"$work/text.hhreplay"
  for kind in flipped format version content text; do
    run replay "$work/$kind.hhreplay" --headless --data-dir "$work/data"
    [ "$rc" -eq 2 ] || fail "$kind: exited $rc, not 2"
    [ "$(echo "$err" | grep -c "$kind.hhreplay")" -ge 1 ] || fail "$kind: the refusal does not name the file: $err"
    echo "$out" | grep -q '^trial' && fail "$kind: a refused replay played: $out"
    echo "$err" | grep -qi "AddressSanitizer\|runtime error" && fail "$kind: $err"
  done
  run replay "$work/flipped.hhreplay" --headless --data-dir "$work/data"
  echo "$err" | grep -q "is damaged" || fail "the flipped byte: $err"
  run replay "$work/format.hhreplay" --headless --data-dir "$work/data"
  echo "$err" | grep -q "file format version 99" || fail "the format version: $err"
  run replay "$work/version.hhreplay" --headless --data-dir "$work/data"
  echo "$err" | grep -qi "game version" || fail "the game version: $err"
  run replay "$work/content.hhreplay" --headless --data-dir "$work/data"
  echo "$err" | grep -qi "content" || fail "the content: $err"
  # Cut inside its last chunk: it plays to its last whole chunk (10 s of frames) and says so.
  head -c $(( $(stat -c %s "$work/good.hhreplay") - 40 )) "$work/good.hhreplay" >"$work/truncated.hhreplay"
  run replay "$work/truncated.hhreplay" --headless --data-dir "$work/data"
  [ "$rc" -eq 0 ] || fail "the truncated replay exited $rc: $err"
  echo "$out" | grep -qx "replay cut short at 0:20" || fail "the truncated replay: $out"
  run replay "$work/missing.hhreplay" --headless --data-dir "$work/data"
  [ "$rc" -eq 2 ] || fail "a missing file exited $rc"
  run replay "$work/good.hhreplay" --headless --data-dir "$work/data" --seed 3
  [ "$rc" -eq 2 ] || fail "replay with --seed exited $rc"
  # A recording that cannot be written fails the run, naming the file, and the run still plays.
  run --headless --data-dir "$work/data" --record "$work/no/such/dir/x.hhreplay" --time-trial 0 --computer --frames 700
  [ "$rc" -eq 1 ] || fail "a --record into a missing folder exited $rc"
  echo "$err" | grep -q "the replay was not saved: $work/no/such/dir/x.hhreplay" || fail "no line for the lost replay: $err"
  ;;
killed)
  # Two older replays and what an earlier kill left of a write, then a recording killed with
  # SIGKILL mid-match: the next start leaves the older ones as they were and no temporary file.
  "$exe" --headless --data-dir "$work/data" --record "$work/old.hhreplay" --time-trial 1 --computer --seed 1 \
    --frames 700 >/dev/null 2>&1 || fail "the run to record exited $?"
  mkdir -p "$work/data/Replays/Kept"
  cp "$work/old.hhreplay" "$work/data/Replays/replay-20260101-100000.hhreplay"
  cp "$work/old.hhreplay" "$work/data/Replays/Kept/replay-20260101-110000.hhreplay"
  printf 'half a replay' >"$work/data/Replays/.replay-20260101-120000.hhreplay.hhtmp-Ab12Cd"
  "$exe" --headless --data-dir "$work/data" --record "$work/data/Replays/replay-20260101-130000.hhreplay" \
    --seed 5 --players 4 --humans 0 --rounds 12 >/dev/null 2>&1 &
  pid=$!
  # Killed once its first checkpoint (10 s of game time) is on disk.
  for _ in $(seq 1 200); do
    [ -s "$work/data/Replays/replay-20260101-130000.hhreplay" ] && break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  "$exe" --headless --data-dir "$work/data" --frames 2 >/dev/null 2>&1 || fail "the next start exited $?"
  cmp -s "$work/old.hhreplay" "$work/data/Replays/replay-20260101-100000.hhreplay" || fail "the older replay changed"
  cmp -s "$work/old.hhreplay" "$work/data/Replays/Kept/replay-20260101-110000.hhreplay" || fail "the kept replay changed"
  left=$(find "$work/data" -name '*hhtmp*')
  [ -z "$left" ] || fail "temporary files are left: $left"
  if [ -s "$work/data/Replays/replay-20260101-130000.hhreplay" ]; then
    run replay "$work/data/Replays/replay-20260101-130000.hhreplay" --headless --data-dir "$work/data"
    [ "$rc" -eq 0 ] || fail "the killed recording's last checkpoint exited $rc: $err"
    echo "$out" | grep -q "^replay cut short at " || fail "the killed recording should read as cut short: $out"
  else
    fail "the killed recording left no checkpoint"
  fi
  ;;
windowed)
  # A match in a window goes to Replays/ by itself, from its first frame; its replay in a window
  # shows the match again and quits at its end.
  mkdir -p "$work/data"
  printf '{"settings-numPlayers": {"i": 1}, "TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/data/prefs.json"
  xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --data-dir "$work/data" --time-trial 4 --computer --frames 660 \
    >"$work/window.out" 2>&1 || fail "the windowed trial exited $?"
  shopt -s nullglob
  files=("$work"/data/Replays/replay-*.hhreplay)
  [ "${#files[@]}" -eq 1 ] || fail "the windowed trial left ${#files[@]} replays in Replays/"
  if [ "${#files[@]}" -eq 1 ]; then
    run replay "${files[0]}" --headless --data-dir "$work/data"
    [ "$rc" -eq 0 ] || fail "the windowed trial's replay exited $rc: $err"
    echo "$out" | grep -qx "replay cut short at 0:11" || fail "the windowed trial's replay: $out"
    xvfb-run -a -s "-screen 0 1280x720x24" "$exe" replay "${files[0]}" --data-dir "$work/data" \
      --screenshot "$work/shot.png" --frames 620 >"$work/replay-window.out" 2>&1 || fail "the windowed replay exited $?"
    [ -s "$work/shot.png" ] || fail "the windowed replay saved no picture"
    timeout 60 xvfb-run -a -s "-screen 0 1280x720x24" "$exe" replay "${files[0]}" --data-dir "$work/data" \
      >"$work/replay-end.out" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "the windowed replay did not quit by itself at its end ($rc)"
    # Escape leaves the replay for the menu.
    taps 200 Escape >"$work/escape.txt"
    xvfb-run -a -s "-screen 0 1280x720x24" "$exe" replay "${files[0]}" --data-dir "$work/data" --input "$work/escape.txt" \
      --print-scene --frames 320 >"$work/replay-escape.out" 2>&1 || fail "the replay left with Escape exited $?"
    [ "$(grep '^scene' "$work/replay-escape.out" | tr '\n' ' ')" = "scene 1 scene 0 " ] ||
      fail "Escape should leave the replay for the menu: $(grep '^scene' "$work/replay-escape.out" | tr '\n' ' ')"
  fi
  # Headless runs without --record keep Replays/ as it was.
  "$exe" --headless --data-dir "$work/data" --time-trial 4 --computer --frames 100 >/dev/null 2>&1
  files=("$work"/data/Replays/replay-*.hhreplay)
  [ "${#files[@]}" -eq 1 ] || fail "a headless run recorded into Replays/"
  # A windowed match killed with SIGKILL once its first checkpoint is written: the replay from
  # before stays as it was, the killed one reads as cut short, no temporary file is left.
  cp "${files[0]}" "$work/older.hhreplay"
  xvfb-run -a -s "-screen 0 1280x720x24" sh -c 'echo $$ >"$0/game.pid"; exec "$1" --data-dir "$0/data" --time-trial 2 --computer' \
    "$work" "$exe" >"$work/killed.out" 2>&1 &
  wrapper=$!
  for _ in $(seq 1 600); do
    files=("$work"/data/Replays/replay-*.hhreplay)
    [ "${#files[@]}" -ge 2 ] && break
    sleep 0.1
  done
  [ -s "$work/game.pid" ] && kill -9 "$(cat "$work/game.pid")" 2>/dev/null
  wait "$wrapper" 2>/dev/null
  "$exe" --headless --data-dir "$work/data" --frames 2 >/dev/null 2>&1 || fail "the start after the kill exited $?"
  files=("$work"/data/Replays/replay-*.hhreplay)
  [ "${#files[@]}" -eq 2 ] || fail "after the kill Replays/ holds ${#files[@]} replays, not 2"
  cmp -s "$work/older.hhreplay" "${files[0]}" || fail "the older replay changed"
  left=$(find "$work/data" -name '*hhtmp*')
  [ -z "$left" ] || fail "temporary files are left: $left"
  if [ "${#files[@]}" -eq 2 ]; then
    run replay "${files[1]}" --headless --data-dir "$work/data"
    [ "$rc" -eq 0 ] || fail "the killed windowed recording exited $rc: $err"
    echo "$out" | grep -q "^replay cut short at " || fail "the killed windowed recording: $out"
  fi
  ;;
*) fail "unknown check $check" ;;
esac
finish "replay $check"
