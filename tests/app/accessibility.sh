#!/usr/bin/env bash
# The accessibility options as a player sets them, through the real executable. keys, headless:
# Settings > Accessibility by keys (every option changed and stored, nothing logged as an error),
# a time trial and a match that start with them, and stored options the game cannot read, logged
# and replaced by their defaults. mouse, in a window under Xvfb (a headless run has no pointer):
# the Accessibility row, the text size and Back clicked.
# Usage: accessibility.sh EXE WORKDIR keys|mouse
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# Runs headless on a data dir with a script; sets rc and leaves out and err in $work.
play() {
  "$exe" --headless --seed 4 --frames "$3" --data-dir "$1" --print-scene --input "$2" >"$work/out" 2>"$work/err"
  rc=$?
  [ "$rc" -eq 0 ] || fail "run exited $rc: $(tail -3 "$work/err")"
}
# A mouse click at a spot given as fractions of the window: click FRAME X Y.
click() { printf '%d mouse move %s %s\n%d mouse down left %s %s\n%d mouse up left %s %s\n' \
  "$1" "$2" "$3" "$1" "$2" "$3" $(($1 + 3)) "$2" "$3"; }

if [ "$what" = mouse ]; then
  # Settings by keys, then a click on the Accessibility row's button, one on the text size (100
  # to 125 %) and one on Back; Escape then leaves the settings for the title.
  { taps 160 Down 180 Return; click 240 0.367 0.689; click 300 0.602 0.467; click 340 0.5 0.85; taps 380 Escape; } \
    >"$work/mouse.txt"
  env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --seed 4 --frames 420 --data-dir "$work/mouse" --input "$work/mouse.txt" \
    >"$work/out" 2>"$work/err" || fail "the windowed run exited $?: $(tail -3 "$work/err")"
  [ "$(pref "$work/mouse" settings-textSize)" = 125 ] || fail "by mouse: text size $(pref "$work/mouse" settings-textSize)"
  [ "$(pref "$work/mouse" settings-gameSpeed)" = absent ] || fail "the clicks changed the game speed"
  [ "$(pref "$work/mouse" settings-colourBlindColours)" = absent ] || fail "the clicks changed the colours"
  finish "accessibility by mouse"
fi

# Keys: Settings below Play, ten rows down from "Language" to Accessibility; in the panel
# Return on each row as it goes down (colours on, shake off, flashes reduced, text 125 then 150,
# tap to lean, game speed 90 then 75), and Escape closes it.
taps 160 Down 180 Return 230 Down 240 Down 250 Down 260 Down 270 Down 280 Down 290 Down 300 Down 310 Down 320 Down 340 Return \
  380 Return 400 Down 415 Return 435 Down 450 Return 470 Down 485 Return 500 Return 520 Down 535 Return \
  555 Down 570 Return 585 Return 610 Escape >"$work/keys.txt"
play "$work/keys" "$work/keys.txt" 660
[ "$(grep -c '^scene ' "$work/out")" -eq 1 ] || fail "the menu left its scene: $(grep '^scene ' "$work/out")"
for kv in settings-colourBlindColours=1 settings-screenShake=0 settings-reducedFlashes=1 settings-textSize=150 \
  settings-tapToLean=1 settings-gameSpeed=75; do
  key=${kv%=*}; want=${kv#*=}
  [ "$(pref "$work/keys" "$key")" = "$want" ] || fail "by keys: $key is $(pref "$work/keys" "$key"), not $want"
done
grep -qi "error\|stored .* is not" "$work/err" && fail "the keys' run logged: $(grep -i 'error\|is not' "$work/err" | head -3)"

# A time trial at 75 % from the choices above: the computer finishes and no record is kept.
run --headless --seed 1 --time-trial 0 --computer --data-dir "$work/keys"
[ "$rc" -eq 0 ] || fail "the slow trial exited $rc: $(tail -3 "$work/err")"
[[ $out =~ trial\ map\ \"Docks\"\ time\ [0-9.]+\ s\ not\ kept\ \(game\ speed\ 75\ %\) ]] ||
  fail "slow trial line: $(grep '^trial' "$work/out")"
grep -q "Game speed 75 %: this run cannot set a record" <<<"$out" || fail "the trial's start did not say so"
[ -f "$work/keys/mapRecords.data" ] && fail "a record was kept at 75 %"

# Two humans play at full speed whatever is stored; the match starts and runs with the options.
sed -i 's/^{/{"settings-realPlayers": {"i": 2}, "TutorialSeen": {"i": 1}, /' "$work/keys/prefs.json"
"$exe" --headless --seed 4 --frames 300 --scene game --data-dir "$work/keys" >"$work/out" 2>"$work/err" ||
  fail "a match with the options exited $?: $(tail -3 "$work/err")"

# Stored values the game cannot read: one line each, the defaults, and the file keeps them.
mkdir -p "$work/bad"
printf '{"settings-textSize": {"i": 175}, "settings-gameSpeed": {"s": "slow"}, "settings-tapToLean": {"i": 3}, "NewUser": {"i": 1}}\n' \
  >"$work/bad/prefs.json"
taps 60 Escape >"$work/none.txt"
play "$work/bad" "$work/none.txt" 90
grep -q "Stored settings-textSize 175 is not 100, 125 or 150; using 100" "$work/err" || fail "text size: $(cat "$work/err")"
grep -q "Stored settings-gameSpeed is not a whole number; using 100" "$work/err" || fail "game speed: $(cat "$work/err")"
grep -q "Stored settings-tapToLean 3 is not 0 or 1; using off" "$work/err" || fail "tap to lean: $(cat "$work/err")"
[ "$(pref "$work/bad" settings-textSize)" = 175 ] || fail "the file lost the stored text size"

finish "accessibility by keys"
