#!/usr/bin/env bash
# Watching replays through the real executable, by input scripts: the viewer's keys and a
# controller's buttons, the Replays screen (list, keep, delete after asking, a damaged entry that
# cannot be watched, the empty list), a new player's way from a finished match through Watch
# replay to the Replays screen and Export video, the instant replay leaving a match and its
# replay as they are, and replay FILE --video-out read back with ffprobe.
# Usage: viewer.sh EXE WORKDIR controls|mismatch|screen|flow|instant|video
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# A click and a tap at a spot given as fractions of the window: click FRAME X Y, tap FRAME X Y.
click() { printf '%d mouse move %s %s\n%d mouse down left %s %s\n%d mouse up left %s %s\n' \
  "$1" "$2" "$3" $(($1 + 1)) "$2" "$3" $(($1 + 3)) "$2" "$3"; }
tap() { printf '%d touch 0 begin %s %s\n%d touch 0 end %s %s\n' "$1" "$2" "$3" $(($1 + 2)) "$2" "$3"; }

padtaps() {
  while [ $# -ge 2 ]; do printf '%d pad 0 down %s\n%d pad 0 up %s\n' "$1" "$2" $(($1 + 2)) "$2"; shift 2; done
}

# A short replay: the computer's trial on Museum stopped after FRAMES game frames, so it reads
# as cut short there. short_replay FILE FRAMES
short_replay() {
  "$exe" --headless --time-trial 4 --computer --seed 3 --frames "$2" --data-dir "$work/rec" --record "$1" \
    >/dev/null 2>"$work/rec.err" || fail "recording $1 exited $?: $(tail -2 "$work/rec.err")"
}

# The viewer's log says LINE (a fixed string): expect LOG LINE WHY
expect() { grep -qF -- "$2" "$1" || fail "$3: no \"$2\" in $(grep -c . "$1") lines"; }

# A menu run headless with a script; sets scenes. menu_run DATA SCRIPT FRAMES [ENV...]
menu_run() {
  local data="$1" script="$2" frames="$3"; shift 3
  env "$@" "$exe" --headless --seed 4 --frames "$frames" --data-dir "$data" --print-scene --input "$script" \
    >"$work/out" 2>"$work/err"
  rc=$?
  cat "$work/out" "$work/err" >"$work/log"
  scenes=$(grep '^scene ' "$work/out" | tr '\n' ' ')
  [ "$rc" -eq 0 ] || fail "run exited $rc: $(tail -3 "$work/err")"
}

case "$what" in
controls)
  # Every control by keys, in a window without a display: pause, a frame on and back, 5 s on
  # and back, faster and slower, a player's view and the whole field, round 1's start; the bar
  # hides after three quiet seconds and comes back on a key; at 4x the replay reaches where it
  # was cut short and says so; Escape leaves for the menu.
  short_replay "$work/short.hhreplay" 900
  taps 30 Space 40 . 50 , 60 Space 70 Right 80 Left 90 Up 100 Down 110 Tab 120 F 130 1 420 V \
    440 Up 450 Up 460 Up 760 Escape >"$work/keys.txt"
  "$exe" replay "$work/short.hhreplay" --data-dir "$work/rec" --input "$work/keys.txt" --print-scene --frames 820 \
    >"$work/keys.out" 2>&1 || fail "the replay by keys exited $?"
  log="$work/keys.out"
  expect "$log" "Viewer: watching short.hhreplay (0:15, 1 round)" "opening"
  expect "$log" "Viewer: paused at 0:00 (frame 30)" "Space"
  expect "$log" "Viewer: stepped to frame 31" "period"
  expect "$log" "Viewer: stepped back to frame 30" "comma"
  expect "$log" "Viewer: playing from 0:00 (frame 30)" "Space again"
  expect "$log" "Viewer: on 5 s to frame 340" "Right"
  expect "$log" "Viewer: back 5 s to frame 50" "Left"
  expect "$log" "Viewer: speed 2x" "Up"
  expect "$log" "Viewer: speed 1x" "Down"
  expect "$log" "Viewer: view Player 1" "Tab"
  expect "$log" "Viewer: view whole field" "F"
  expect "$log" "Viewer: round 1 to frame 0" "1"
  expect "$log" "Viewer: controls hidden" "three quiet seconds"
  expect "$log" "Viewer: controls shown" "V after the bar hid"
  expect "$log" "Viewer: speed 4x" "three Ups"
  expect "$log" "Viewer: the replay was cut short at 0:15" "the end of a replay cut short"
  expect "$log" "Viewer: left at frame 900" "Escape"
  # Each seek back loads the match's scene again; Escape then the menu's.
  [ "$(grep '^scene' "$log" | tail -1)" = "scene 0" ] || fail "Escape should leave for the menu: $(grep '^scene' "$log" | tr '\n' ' ')"
  # A controller: A pauses, the d-pad steps a frame while paused, Y the whole field, B leaves.
  padtaps 30 a 40 dpright 50 y 70 b >"$work/pad.txt"
  "$exe" replay "$work/short.hhreplay" --data-dir "$work/rec" --input "$work/pad.txt" --print-scene --frames 120 \
    >"$work/pad.out" 2>&1 || fail "the replay by controller exited $?"
  expect "$work/pad.out" "Viewer: paused at 0:00 (frame 30)" "A"
  expect "$work/pad.out" "Viewer: stepped to frame 31" "d-pad right while paused"
  expect "$work/pad.out" "Viewer: view whole field" "Y"
  expect "$work/pad.out" "Viewer: left at frame 31" "B"
  # The mouse on the bar: play/pause, a click halfway along the scrub bar, a click on the picture
  # (plays again), Leave.
  # The window without a display is 1024 wide: the 1280-unit row of buttons shrinks to fit it.
  { click 30 0.245 0.897; click 60 0.5 0.839; click 100 0.5 0.4; click 130 0.955 0.897; } >"$work/mouse.txt"
  "$exe" replay "$work/short.hhreplay" --data-dir "$work/rec" --input "$work/mouse.txt" --print-scene --frames 200 \
    >"$work/mouse.out" 2>&1 || fail "the replay by mouse exited $?"
  expect "$work/mouse.out" "Viewer: paused at 0:00 (frame 33)" "a click on play/pause"
  expect "$work/mouse.out" "Viewer: scrubbed to frame 450 (0:07)" "a click halfway along the scrub bar"
  expect "$work/mouse.out" "Viewer: playing from 0:07 (frame 450)" "a click on the picture"
  expect "$work/mouse.out" "Viewer: left at frame 480" "a click on Leave"
  # A finger: a tap on play/pause, one on the picture hides the bar, the next only brings it
  # back, then Leave.
  { tap 30 0.245 0.897; tap 60 0.5 0.4; tap 90 0.5 0.4; tap 120 0.955 0.897; } >"$work/touch.txt"
  "$exe" replay "$work/short.hhreplay" --data-dir "$work/rec" --input "$work/touch.txt" --print-scene --frames 200 \
    >"$work/touch.out" 2>&1 || fail "the replay by touch exited $?"
  expect "$work/touch.out" "Viewer: paused at 0:00 (frame 32)" "a tap on play/pause"
  expect "$work/touch.out" "Viewer: controls hidden" "a tap on the picture"
  expect "$work/touch.out" "Viewer: controls shown" "the next tap"
  expect "$work/touch.out" "Viewer: left at frame 32" "a tap on Leave"
  [ "$(grep -c "Viewer: controls hidden" "$work/touch.out")" -eq 1 ] || fail "the tap that brought the bar back hid it again"
  [ "$(grep -c "Viewer: playing from" "$work/touch.out")" -eq 0 ] || fail "a tap on the picture played the replay"
  finish "viewer controls"
  ;;

mismatch)
  # A replay whose second stored state hash is changed (and the file sealed again) plays as far
  # as that second, then pauses once and asks; Return keeps watching to the end, where the
  # question is not asked again; a second run leaves at the question with Escape.
  short_replay "$work/short.hhreplay" 300
  python3 - "$work/short.hhreplay" "$work/changed.raw" <<'PY' || fail "the replay's hashes could not be changed"
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
def varint(at):
    v = shift = 0
    while True:
        c = b[at]; at += 1; v |= (c & 0x7f) << shift; shift += 7
        if c < 0x80: return v, at
at, players, changed = 16, 0, False
while at + 12 <= len(b):
    tag, n = bytes(b[at:at + 4]), struct.unpack('<I', b[at + 4:at + 8])[0]
    p = at + 12
    if tag == b'HEAD':
        q = p
        for _ in range(2): ln, q = varint(q); q += ln
        q += 16
        count, q = varint(q)
        for _ in range(count):
            for _ in range(2): ln, q = varint(q); q += ln
        q += 1
        players, q = varint(q)
    if tag == b'GAME' and not changed:
        q = varint(varint(p)[1])[1]
        for _ in range(players):
            runs, q = varint(q)
            for _ in range(runs): q = varint(q + 1)[1]
        hashes, q = varint(q)
        assert hashes >= 2
        q = varint(q)[1] + 8
        q = varint(q)[1]
        b[q] ^= 0x5a
        changed = True
    at = p + n + 4
assert changed
open(sys.argv[2], 'wb').write(b)
PY
  seal "$work/changed.raw" "$work/changed.hhreplay"
  run replay "$work/changed.hhreplay" --headless --data-dir "$work/rec"
  [ "$rc" -eq 1 ] && echo "$out" | grep -q "replay differs at game frame 119 " ||
    fail "the changed hash was not caught at the second second ($rc): $out"
  taps 20 Up 30 Up 200 Return 260 Escape >"$work/keep.txt"
  "$exe" replay "$work/changed.hhreplay" --data-dir "$work/rec" --input "$work/keep.txt" --frames 300 \
    >"$work/keep.out" 2>&1 || fail "the changed replay exited $?"
  expect "$work/keep.out" "Viewer: this replay no longer plays as recorded, from frame 119" "the changed hash"
  expect "$work/keep.out" "Viewer: watching on after the mismatch" "Return at the question"
  expect "$work/keep.out" "Viewer: the replay was cut short at 0:05" "watching on to the end"
  [ "$(grep -c "no longer plays as recorded" "$work/keep.out")" -eq 1 ] || fail "the question was asked more than once"
  taps 200 Escape >"$work/leave.txt"
  "$exe" replay "$work/changed.hhreplay" --data-dir "$work/rec" --input "$work/leave.txt" --print-scene --frames 300 \
    >"$work/leave.out" 2>&1 || fail "the changed replay left at the question exited $?"
  expect "$work/leave.out" "Viewer: left at frame 120 after the mismatch" "Escape at the question"
  [ "$(grep '^scene' "$work/leave.out" | tail -1)" = "scene 0" ] || fail "Escape at the question did not leave for the menu"
  finish "viewer mismatch"
  ;;

screen)
  # Three replays, the oldest damaged: the list shows all three newest first; Keep moves the
  # chosen one into Kept/, Delete asks and Cancel keeps it, Delete and Yes removes it; the
  # damaged one is chosen with its reason and cannot be watched.
  mkdir -p "$work/d/Replays"
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  short_replay "$work/a.hhreplay" 200
  cp "$work/a.hhreplay" "$work/d/Replays/replay-20260101-100000.hhreplay"
  cp "$work/a.hhreplay" "$work/d/Replays/replay-20260102-100000.hhreplay"
  cp "$work/a.hhreplay" "$work/d/Replays/replay-20251231-100000.hhreplay"
  size=$(stat -c %s "$work/a.hhreplay")
  printf 'XXXX' | dd of="$work/d/Replays/replay-20251231-100000.hhreplay" bs=1 seek=$((size / 2)) conv=notrunc status=none
  # Down twice on the title is Replays; the newest entry has the focus. Right is Watch, Down
  # Keep (Return).
  taps 160 Down 175 Down 190 Return 240 Right 260 Down 280 Return >"$work/s"
  menu_run "$work/d" "$work/s" 320
  expect "$work/log" "Replays screen: 3 replays" "the list"
  expect "$work/log" "Replays screen: keeping replay-20260102-100000.hhreplay" "Keep"
  [ -f "$work/d/Replays/Kept/replay-20260102-100000.hhreplay" ] || fail "the kept replay is not in Kept/: $(find "$work/d/Replays")"
  # The kept one is still the newest: Delete (two Downs from Watch) asks, Return on Cancel keeps
  # it; Delete again and Left to Yes removes it.
  taps 160 Down 175 Down 190 Return 240 Right 260 Down 275 Down 290 Return 310 Return 330 Return 350 Left 370 Return >"$work/s"
  menu_run "$work/d" "$work/s" 420
  [ "$(grep -c "Replays screen: delete replay-20260102-100000.hhreplay?" "$work/log")" -eq 2 ] || fail "Delete did not ask twice"
  expect "$work/log" "Replays screen: deleted replay-20260102-100000.hhreplay" "Delete and Yes"
  [ "$(grep -c "Replays screen: deleted" "$work/log")" -eq 1 ] || fail "Cancel deleted the replay"
  [ ! -e "$work/d/Replays/Kept/replay-20260102-100000.hhreplay" ] || fail "the deleted replay is still there"
  [ -f "$work/d/Replays/replay-20260101-100000.hhreplay" ] || fail "another replay went with it"
  # The damaged one, last in the list: chosen with the reader's reason, and Return on it does
  # not open the viewer.
  taps 160 Down 175 Down 190 Return 240 Down 260 Return 300 Escape >"$work/s"
  menu_run "$work/d" "$work/s" 340
  grep -q "Replays screen: chose replay-20251231-100000.hhreplay (.\+)" "$work/log" ||
    fail "the damaged replay was chosen without its reason: $(grep 'chose' "$work/log")"
  grep -q "Viewer: watching" "$work/log" && fail "the damaged replay was opened"
  [ "$scenes" = "scene 0 " ] || fail "the damaged replay left the menu: '$scenes'"
  expect "$work/log" "Replays screen: closed" "Escape"
  # Export video on the readable one, in a window (it paces its frames, so the export in the
  # background has the seconds it needs): the game runs itself, the video lands in Videos/ with
  # a picture and a sound stream, and the screen says it is done.
  taps 160 Down 175 Down 190 Return 240 Right 260 Down 275 Down 290 Down 310 Return >"$work/s"
  HH_VIDEO_SIZE=160x90 HH_VIDEO_SPEED=fastest "$exe" --seed 4 --frames 900 --data-dir "$work/d" --input "$work/s" \
    >"$work/export.out" 2>&1 || fail "the export run exited $?"
  expect "$work/export.out" "Export video: written to $work/d/Videos/replay-20260101-100000.mp4" "Export video"
  if command -v ffprobe >/dev/null; then
    streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$work/d/Videos/replay-20260101-100000.mp4" | sort | tr '\n' ' ')
    [ "$streams" = "audio video " ] || fail "the exported video's streams: '$streams'"
  fi
  # Nothing recorded yet: the empty list.
  mkdir -p "$work/empty"
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/empty/prefs.json"
  taps 160 Down 175 Down 190 Return >"$work/s"
  menu_run "$work/empty" "$work/s" 240
  expect "$work/log" "Replays screen: 0 replays" "the empty list"
  finish "replays screen"
  ;;

flow)
  # A new player's match against the computer, recorded as a window records it; at its end
  # Watch replay (right of Play again) opens it, 5 s on, a pause and a frame, Escape; the
  # Replays screen has that replay chosen, and Export video starts the game itself writing it
  # into Videos/.
  mkdir -p "$work/d"
  printf '{"settings-playUpTo": {"i": 3}, "TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  cp "$work/d/prefs.json" "$work/prefs"
  { taps 160 Return 190 Return 230 Return; for f in $(seq 300 20 900); do taps "$f" W; done; } >"$work/match.txt"
  menu_run "$work/d" "$work/match.txt" 60000 HOPHEIST_RECORD_MATCHES=1
  at=$(grep -o "Watch replay: offered at game frame [0-9]*" "$work/log" | grep -o '[0-9]*$' | head -1)
  [ -n "$at" ] || { fail "the end of the match offered no Watch replay"; finish "flow"; }
  rm -rf "$work/d"; mkdir -p "$work/d"; cp "$work/prefs" "$work/d/prefs.json"
  { cat "$work/match.txt"
    taps $((at + 120)) Right $((at + 150)) Return $((at + 300)) Right $((at + 330)) Space $((at + 360)) . $((at + 400)) Escape
  } >"$work/flow.txt"
  menu_run "$work/d" "$work/flow.txt" $((at + 600)) HOPHEIST_RECORD_MATCHES=1
  name=$(basename "$(ls "$work"/d/Replays/replay-*.hhreplay 2>/dev/null | head -1)")
  [ -n "$name" ] || fail "the match left no replay"
  expect "$work/log" "Watch replay: $work/d/Replays/$name" "Watch replay"
  expect "$work/log" "Viewer: watching $name" "the viewer"
  expect "$work/log" "Viewer: on 5 s" "Right in the viewer"
  expect "$work/log" "Viewer: paused at" "Space in the viewer"
  expect "$work/log" "Viewer: left at" "Escape in the viewer"
  expect "$work/log" "Replays screen: chose $name" "the Replays screen after the viewer"
  grep -q "Replays screen: closed" "$work/log" && fail "the Escape that left the viewer closed the Replays screen too"
  [ "$(echo "$scenes" | grep -o 'scene 0' | wc -l)" -eq 2 ] || fail "the viewer did not go back to the menu: '$scenes'"
  # Export video on that replay, from the Replays screen: the game runs itself to write it.
  taps 160 Down 175 Down 190 Return 240 Right 260 Down 275 Down 290 Down 310 Return >"$work/s"
  menu_run "$work/d" "$work/s" 400 HH_VIDEO_SIZE=160x90 HH_VIDEO_SPEED=fastest
  expect "$work/log" "Export video: $name to $work/d/Videos/${name%.hhreplay}.mp4" "Export video"
  finish "watch replay flow"
  ;;

instant)
  # The instant replay holds the game frames while it plays: with it on, the same rounds, and
  # replays that play back hash for hash and are as long as those recorded without it.
  for mode in off on; do
    flag=0; [ "$mode" = on ] && flag=1
    HH_INSTANT_REPLAY=$flag "$exe" --headless --seed 3 --players 4 --humans 0 --rounds 2 --round-limit 200 \
      --data-dir "$work/$mode" --record "$work/$mode.hhreplay" >"$work/$mode.out" 2>&1 || fail "$mode: exited $?"
    "$exe" replay "$work/$mode.hhreplay" --headless --data-dir "$work/$mode" >"$work/$mode.replay" 2>&1 ||
      fail "$mode: the replay exited $?: $(tail -2 "$work/$mode.replay")"
  done
  [ "$(grep -c 'Instant replay: played' "$work/on.out")" -ge 1 ] || fail "the instant replay did not play"
  grep -q 'Instant replay' "$work/off.out" && fail "the instant replay played while off"
  [ -n "$(grep '^round' "$work/off.out")" ] || fail "no round lines"
  cmp -s <(grep '^round' "$work/off.out") <(grep '^round' "$work/on.out") ||
    fail "the round lines differ: $(diff <(grep '^round' "$work/off.out") <(grep '^round' "$work/on.out") | head -4)"
  cmp -s <(grep '^The replay played the same' "$work/off.replay") <(grep '^The replay played the same' "$work/on.replay") ||
    fail "the replays checked other hashes: $(grep 'played the same' "$work"/*.replay)"
  [ "$(stat -c %s "$work/off.hhreplay")" = "$(stat -c %s "$work/on.hhreplay")" ] || fail "the replay files differ in size"
  finish "instant replay"
  ;;

video)
  # replay FILE --video-out: a video and a sound stream, as long as the replay to one frame.
  short_replay "$work/short.hhreplay" 150
  HH_VIDEO_SPEED=fastest "$exe" replay "$work/short.hhreplay" --data-dir "$work/rec" --video-out "$work/short.mp4" \
    --size 320x180 >"$work/video.out" 2>&1 || fail "the export exited $?: $(tail -3 "$work/video.out")"
  if command -v ffprobe >/dev/null; then
    streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$work/short.mp4" | sort | tr '\n' ' ')
    [ "$streams" = "audio video " ] || fail "streams: '$streams'"
    duration=$(ffprobe -v error -select_streams v:0 -show_entries stream=duration -of csv=p=0 "$work/short.mp4")
    python3 -c "import sys; d=float('$duration'); sys.exit(0 if abs(d - 150/60) <= 1/60 + 1e-6 else 1)" ||
      fail "the video lasts $duration s, not 2.5 s"
    size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$work/short.mp4")
    [ "$size" = 320x180 ] || fail "size $size"
  fi
  finish "replay video"
  ;;

*) fail "unknown check $what"; finish "$what" ;;
esac
