#!/usr/bin/env bash
# Runs of the real executable that check its command line: input scripts, flag ranges and
# stop signals, and what a run says about the data it could not keep.
# Usage: commandline.sh EXE WORKDIR input|windowed|flags|signals|prefs
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# Whether a child still runs (an exited child stays a zombie until waited for).
alive() { local s; s=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $s != Z* ]]; }

# Waits while child PID runs, up to SECONDS, for a line matching PATTERN in FILE; true once it is there.
wait_for_line() {
  local pid="$1" seconds="$2" pattern="$3" file="$4"
  for _ in $(seq 1 $((seconds * 4))); do
    grep -q "$pattern" "$file" && return 0
    alive "$pid" || break
    sleep 0.25
  done
  grep -q "$pattern" "$file"
}

# Sends a signal and waits up to a minute for the process to end; sets rc (137 if it had to be killed).
signal_and_wait() {
  local pid="$1" sig="$2"
  kill "-$sig" "$pid"
  for _ in $(seq 1 240); do
    alive "$pid" || break
    sleep 0.25
  done
  alive "$pid" && { fail "still running a minute after SIG$sig"; kill -KILL "$pid"; }
  wait "$pid"; rc=$?
}

case "$what" in
input)
  # Return on Play (focused once the title has flown in, 2.5 s), on "1 Player" and on the
  # character screen starts a match: the game scene loads after the menu.
  printf '# start a match from the menu\n\n160 down Return\n162 up Return\n180 down Return\n182 up Return\n210 down Return\n212 up Return\n' >"$work/enter.txt"
  run --headless --seed 1 --frames 240 --data-dir "$work/data" --print-scene --input "$work/enter.txt"
  [ "$rc" -eq 0 ] || fail "script run exited $rc: $err"
  scenes=$(grep '^scene ' "$work/out" | tr '\n' ' ')
  [ "$scenes" = "scene 0 scene 1 " ] || fail "script run loaded '$scenes', expected 'scene 0 scene 1 '"

  # Without the key the menu stays: the scene change above came from the script.
  printf '# nothing\n' >"$work/empty.txt"
  run --headless --seed 1 --frames 240 --data-dir "$work/data" --print-scene --input "$work/empty.txt"
  scenes=$(grep '^scene ' "$work/out" | tr '\n' ' ')
  [ "$rc" -eq 0 ] && [ "$scenes" = "scene 0 " ] || fail "empty script: rc $rc, scenes '$scenes'"

  # A bad line stops the run before it plays, naming the file and the line.
  printf '10 down Return\n# fine so far\n20 down Retrun\n' >"$work/typo.txt"
  run --headless --frames 60 --data-dir "$work/data" --print-scene --input "$work/typo.txt"
  [ "$rc" -eq 2 ] || fail "bad script exited $rc"
  grep -q "typo.txt:3: unknown key name 'Retrun'" <<<"$err" || fail "bad script message: $err"
  grep -q '^scene' <<<"$out" && fail "bad script still loaded a scene"

  run --headless --frames 60 --data-dir "$work/data" --input "$work/missing.txt"
  [ "$rc" -eq 2 ] && grep -q 'missing.txt' <<<"$err" || fail "missing script: rc $rc, '$err'"

  # A binary file is refused as not text, and none of its bytes reach the terminal.
  { printf '10 down Return\n'; printf '\x1b[2J\x00\x07\xff\xfe'; head -c 200 /dev/urandom; } >"$work/binary.txt"
  run --headless --frames 60 --data-dir "$work/data" --input "$work/binary.txt"
  [ "$rc" -eq 2 ] || fail "binary script exited $rc"
  grep -q 'binary.txt:2: not text (byte 0x1B at column 1); an input script is lines of text' <<<"$err" ||
    fail "binary script message: $(od -c "$work/err" | head -3)"
  LC_ALL=C grep -q '[^[:print:]]' "$work/err" && fail "raw bytes on the terminal: $(od -c "$work/err" | head -3)"
  # Words of other languages are text.
  printf '# \xc3\xa9t\xc3\xa9 \xe2\x80\x94 fine\n10 down Return\n' >"$work/utf8.txt"
  run --headless --frames 20 --data-dir "$work/data" --input "$work/utf8.txt"
  [ "$rc" -eq 0 ] || fail "a UTF-8 comment was refused: $rc '$err'"
  ;;

windowed)
  # The same script in a real window under Xvfb: scripted keys reach the game without focus
  # or a keyboard, through the same source as headless runs.
  # A window runs on real time at whatever rate it draws, so Return is pressed every 10 frames
  # up to frame 1200: the first press after the title has flown in (2.5 s) opens the players'
  # panel, the next starts the match.
  for f in $(seq 10 10 1200); do printf '%d down Return\n%d up Return\n' "$f" $((f + 2)); done >"$work/enter.txt"
  xvfb-run -a -s "-screen 0 1280x720x24" env SDL_VIDEODRIVER=x11 \
    "$exe" --seed 1 --frames 1230 --data-dir "$work/data" --print-scene --input "$work/enter.txt" \
    >"$work/out" 2>"$work/err"
  rc=$?
  scenes=$(grep '^scene ' "$work/out" | tr '\n' ' ')
  [ "$rc" -eq 0 ] || fail "windowed script run exited $rc: $(cat "$work/err")"
  [ "$scenes" = "scene 0 scene 1 " ] || fail "windowed run loaded '$scenes', expected 'scene 0 scene 1 '"
  ;;

flags)
  # Each bad value exits 2 with a message naming its flag, before anything starts.
  while read -r flag value; do
    [ -z "$flag" ] && continue
    run --headless --data-dir "$work/data" "$flag" $value
    if [ "$rc" -ne 2 ] || ! grep -q -- "^$flag needs" <<<"$err"; then
      fail "$flag $value: exit $rc, stderr '$err'"
    fi
  done <<'CASES'
--rounds 0
--rounds 4294967297
--rounds 100001
--rounds -1
--rounds 3x
--frames 0
--frames -5
--frames 9223372036854775808
--seed -1
--seed 18446744073709551616
--seed 1.5
--players 1
--players 3
--players 5
--players 4294967298
--humans 1
--humans -1
--round-limit 0
--round-limit 86401
--scene nowhere
--input
CASES
  # An empty value counts as none (the table above cannot hold one).
  for flag in --data-dir --input --screenshot --seed; do
    run --headless --frames 1 --data-dir "$work/data" "$flag" ""
    [ "$rc" -eq 2 ] && grep -q -- "^$flag needs a value" <<<"$err" || fail "$flag '': exit $rc, stderr '$err'"
  done
  # The ends of each range are accepted.
  run --headless --seed 18446744073709551615 --frames 1 --data-dir "$work/data"
  [ "$rc" -eq 0 ] || fail "largest seed, one frame: exit $rc: $err"
  run --headless --seed 0 --rounds 1 --players 2 --humans 0 --round-limit 86400 --version
  [ "$rc" -eq 0 ] || fail "in-range round flags: exit $rc: $err"
  run --rounds 2
  [ "$rc" -eq 2 ] && grep -q -- '--rounds needs --headless' <<<"$err" || fail "--rounds without --headless: $rc '$err'"

  # An unknown flag is named in one line, with the way to the list.
  run --headless --frobnicate 3
  [ "$rc" -eq 2 ] && [ "$err" = "unknown option: --frobnicate (hopheist --help lists them)" ] ||
    fail "unknown flag: exit $rc, $(wc -l <<<"$err") line(s): '$err'"

  # Rounds run to their end, so a frame count or a last-frame picture would be ignored; a
  # headless trial stops at a frame count but draws nothing to save. Both are refused.
  while IFS='|' read -r args expected; do
    [ -z "$args" ] && continue
    # shellcheck disable=SC2086
    run --headless --data-dir "$work/data" $args
    [ "$rc" -eq 2 ] && grep -qF -- "$expected" <<<"$err" || fail "$args: exit $rc, stderr '$err'"
  done <<'CASES'
--rounds 1 --frames 2|--frames does not go with --rounds
--rounds 1 --screenshot x.png|--screenshot does not go with --rounds
--time-trial Docks --computer --view-ghost --screenshot x.png|--screenshot does not go with a headless --time-trial
CASES
  [ -e "$work/data/mapRecords.data" ] && fail "a refused trial raced"
  # A headless trial stops where --frames says, and says where it stood.
  run --headless --data-dir "$work/data" --time-trial 0 --computer --frames 120
  [ "$rc" -eq 0 ] && grep -q "race at game frame 120 " <<<"$out$err" || fail "a trial of 120 frames: exit $rc"
  [ -e "$work/data/mapRecords.data" ] && fail "a trial stopped at 120 frames stored a record"

  # A picture of a stored run goes into a folder that exists, never one made up.
  run ghost "$work/none.data" --png "$work/new/dir/x.png"
  [ "$rc" -eq 2 ] && grep -q "No such directory for the picture: $work/new/dir" <<<"$err" ||
    fail "picture into a missing folder: exit $rc, '$err'"
  [ -e "$work/new" ] && fail "the missing folder was made"
  ;;

prefs)
  # A data directory that cannot hold files: the run says the changes were not saved, and one
  # that nobody watches exits 1; a window exits as it was closed.
  touch "$work/file"
  for dir in "$work/file" "$work/file/below"; do
    run --headless --frames 120 --data-dir "$dir"
    [ "$rc" -eq 1 ] || fail "headless run with data dir $dir exited $rc"
    grep -q "preferences kept in memory" <<<"$err" || fail "no line about the failed write: $err"
    grep -q "The preferences changed in this run were not saved to $dir/prefs.json; they are lost" <<<"$err" ||
      fail "no line at exit about the lost changes: $err"
  done
  run --frames 60 --data-dir "$work/file/below"
  [ "$rc" -eq 0 ] || fail "windowed run with an unusable data dir exited $rc: $err"
  grep -q "were not saved" <<<"$err" || fail "windowed run: no line about the lost changes: $err"
  # A directory that takes the file: nothing to say.
  run --headless --frames 120 --data-dir "$work/data"
  [ "$rc" -eq 0 ] && ! grep -q "not saved" <<<"$err" || fail "a usable data dir: exit $rc, '$err'"

  # Stored window keys of the wrong kind are named once each, by their own name.
  mkdir -p "$work/window"
  printf '{"window-width": {"s": "wide"}, "window-height": {"i": 600}, "window-fullscreen": {"i": 2}}\n' \
    >"$work/window/prefs.json"
  run --frames 30 --data-dir "$work/window"
  [ "$rc" -eq 0 ] || fail "window run exited $rc: $err"
  [ "$(grep -c 'window-fullscreen' <<<"$err")" -eq 1 ] || fail "window-fullscreen not named once: $err"
  [ "$(grep -c 'Stored window-width is not a whole number' <<<"$err")" -eq 1 ] || fail "window-width not named once: $err"
  grep -q 'fits no display' <<<"$err" && fail "a size made up of the bad key was reported: $err"
  ;;

signals)
  # SIGTERM during a long run of rounds: it stops between frames, exits 143 and its output
  # ends with a whole line.
  "$exe" --headless --seed 5 --rounds 100000 --data-dir "$work/data" >"$work/rounds" 2>"$work/err" &
  pid=$!
  if wait_for_line "$pid" 300 '^round 1 ' "$work/rounds"; then
    signal_and_wait "$pid" TERM
    [ "$rc" -eq 143 ] || fail "rounds after SIGTERM exited $rc: $(cat "$work/err")"
    [ "$(tail -c 1 "$work/rounds" | od -An -c | tr -d ' ')" = '\n' ] || fail "output does not end with a whole line"
    grep -q '^round 1 map ".*" order [0-9,]* time [0-9.]* s kills [0-9]* deaths [0-9]* items [0-9]*$' "$work/rounds" || fail "no whole round line: $(cat "$work/rounds")"
    # The default action of SIGTERM gives 143 too: only this line shows the run ended itself.
    grep -q '^Stopped by signal 15 during round [0-9]*$' "$work/rounds" || fail "no clean stop: $(tail -3 "$work/rounds")"
  else
    kill -KILL "$pid" 2>/dev/null; wait "$pid"
    fail "no round line before the wait ran out: $(cat "$work/err")"
  fi

  # SIGINT in the plain frame loop: 130.
  "$exe" --headless --seed 5 --print-scene --data-dir "$work/data" >"$work/loop" 2>"$work/err" &
  pid=$!
  wait_for_line "$pid" 60 '^scene 0' "$work/loop"
  signal_and_wait "$pid" INT
  [ "$rc" -eq 130 ] || fail "frame loop after SIGINT exited $rc: $(cat "$work/err")"
  grep -q '^Stopped by signal 2 after [0-9]* frames$' "$work/loop" || fail "no clean stop: $(tail -3 "$work/loop")"
  ;;
*)
  echo "unknown check: $what"; exit 2 ;;
esac

finish "$what"
