#!/usr/bin/env bash
# Every screen in one language, played by input scripts through the real executable, headless,
# with every shown text measured in its box each frame (HOPHEIST_TEXT_FIT): a text that runs
# past its box or loses lines is an error line naming the text, the language, the object and by
# how much, and no tour may log an error line of any kind.
# Usage: text-fit.sh EXE WORKDIR LANG [TEXT_SIZE]   (TEXT_SIZE 1 by default; 1.25, 1.5 or "150%")
set -uo pipefail
exe="$1"; work="$2"; lang="$3"; size="${4:-1}"
. "$(dirname "$0")/../app/lib.sh"
begin_checks
export HOPHEIST_LOCALES="$lang" HOPHEIST_TEXT_FIT="$size"

# tour NAME FRAMES [FLAGS...]: plays $work/NAME.s on a fresh data folder (seeded from
# $work/NAME.prefs when there is one) and fails on any error line, fit or other.
tour() {
  local name="$1" frames="$2"; shift 2
  local d="$work/$name.d"
  rm -rf "$d"; mkdir -p "$d"
  [ -f "$work/$name.prefs" ] && cp "$work/$name.prefs" "$d/prefs.json"
  [ -d "$work/$name.replays" ] && cp -r "$work/$name.replays" "$d/Replays"
  "$exe" --headless --seed 4 --frames "$frames" --data-dir "$d" --input "$work/$name.s" --print-scene "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exited $rc: $(grep -v '^ \|^-\|^Suppress\|^$' "$work/$name.err" | tail -3)"
  grep -q "^Language: .*($lang)$" "$work/$name.out" || fail "$name: not in $lang: $(grep '^Language' "$work/$name.out")"
  # The sanitizer's closing summary of known leaks in the system's font library is not ours.
  local errors
  errors=$(grep -v '^-\+$\|^Suppressions used:\|^  count \|^ \+[0-9]\+ \+[0-9]\+ ' "$work/$name.err" | grep -v '^$')
  [ -z "$errors" ] || fail "$name:"$'\n'"$errors"
}
keys() { taps "$@"; }
# N presses of KEY from frame F on, STEP frames apart: repeat F STEP N KEY
repeat() { local f=$1 step=$2 n=$3 key=$4; for _ in $(seq "$n"); do taps "$f" "$key"; f=$((f + step)); done; }

# The title, who plays, the whole roster there and back (its locked characters' hint), the
# how-to-play panel, the ready-up, pause and the leave question, Yes; then the two-player panel.
{ keys 160 Return 190 Return; repeat 230 8 33 Right; repeat 500 8 33 Left; keys 780 Return 900 W 980 W 1060 Escape 1090 Down
  keys 1110 Return 1140 Left 1160 Return 1400 Return 1430 Down 1450 Return 1500 Escape 1530 Escape; } >"$work/menu.s"
tour menu 1600
[ "$(grep '^scene' "$work/menu.out" | tr '\n' ' ')" = "scene 0 scene 1 scene 0 " ] ||
  fail "menu: the tour loaded $(grep '^scene' "$work/menu.out" | tr '\n' ' ')"

# Time trial: the map screen, every map and back to Rooftops, then its character screen and a
# run with the clock past the airport's departure board.
{ keys 160 Return 190 Down 200 Down 220 Return; repeat 260 12 5 Right; repeat 330 12 4 Left; keys 400 Return 440 Return
  keys 540 W 620 W 660 Escape; } >"$work/trial.s"
tour trial 760
grep -q '^Time trial on map "Rooftops"' "$work/trial.out" || fail "trial: not on Rooftops: $(grep '^Time trial' "$work/trial.out")"

# Two humans: the computer-players switch both ways, both character screens (NEXT, then
# PLAY), the split-screen ready-up with its controller line, and the race after it.
{ keys 160 Return 190 Down 200 Return 240 Return 260 Return 280 Down 300 Return 340 Return 370 Return
  keys 470 W 540 W 560 I 700 Escape 740 Escape; } >"$work/two.s"
tour two 900

# Settings: a step to the right on every row, the controls panel (waiting for a key, a refused
# one, F11, then a swap, E onto lean left, and the reset), the how-to-play panel and the web
# button's notice; the language list.
{ keys 160 Down 180 Return; f=220; for _ in $(seq 12); do keys $f Right $((f + 10)) Down; f=$((f + 24)); done
  keys 528 Left 548 Return 608 Return 648 F11 688 E 748 Down 763 Down 778 Down 793 Down 808 Return 848 Escape
  keys 888 Left 908 Return 988 Return 1048 Right 1063 Right 1078 Return 1148 Escape; } >"$work/settings.s"
tour settings 1208
grep -q 'bound to E' "$work/settings.out" || fail "settings: the tour did not rebind a key in the controls panel"

# The language list, walked through without choosing, and back out.
keys 160 Down 180 Return 240 Return 290 Down 310 Down 330 Down 360 Escape 400 Escape >"$work/language.s"
tour language 450
grep -q '"settings-language"' "$work/language.d/prefs.json" 2>/dev/null && fail "language: the tour chose a language"

# The Replays screen, empty and then with a replay cut short and a damaged one: both entries,
# the question before a delete, and Cancel.
keys 160 Down 175 Down 190 Return 260 Escape >"$work/replays-empty.s"
tour replays-empty 300
mkdir -p "$work/replays.replays"
"$exe" --headless --time-trial 4 --computer --seed 3 --frames 200 --data-dir "$work/replays-rec" \
  --record "$work/replays.replays/replay-20260102-100000.hhreplay" >/dev/null 2>&1 || fail "replays: recording exited $?"
head -c 300 "$work/replays.replays/replay-20260102-100000.hhreplay" >"$work/replays.replays/replay-20260101-100000.hhreplay"
keys 160 Down 175 Down 190 Return 240 Down 260 Up 280 Right 300 Down 315 Down 330 Return 380 Return 420 Escape >"$work/replays.s"
tour replays 460
grep -q "Replays screen: 2 replays" "$work/replays.err" "$work/replays.out" || fail "replays: the list did not show both"

# A touch screen: the settings' button layout editor, both tabs.
{ keys 160 Down 180 Return; repeat 200 10 8 Down; keys 285 Return 320 Right 340 Up 360 Right 380 Escape; } >"$work/touch.s"
tour touch 440 --touch

# A whole one-human match of one getaway to its end panel: the announcement, the kill log, the
# round's winners and placings, the coin rows and the match's total.
printf '{"settings-playUpTo": {"i": 3}, "settings-difficulty": {"i": 2}, "TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' \
  >"$work/match.prefs"
{ keys 160 Return 190 Return 230 Return; repeat 300 20 30 W; } >"$work/match.s"
tour match 33000
grep -q "^The panel shows the match's total" "$work/match.out" || fail "match: the match did not reach its end panel"

# The computer races the time trial twice on one data folder: the first record, then a run
# against it with the record beside the clock and the gap on the result; then its ghost watched.
: >"$work/trial-run.s"
mkdir -p "$work/records"
for run in first second; do
  cp "$work/trial-run.s" "$work/trial-$run.s"
  "$exe" --headless --seed 4 --time-trial 0 --computer --data-dir "$work/records" >"$work/trial-$run.out" 2>"$work/trial-$run.err" ||
    fail "trial $run: exited $?"
  grep -q 'does not fit' "$work/trial-$run.err" && fail "trial $run:"$'\n'"$(grep 'does not fit' "$work/trial-$run.err")"
done
"$exe" --headless --seed 4 --time-trial 0 --computer --view-ghost --data-dir "$work/records" >"$work/trial-ghost.out" 2>"$work/trial-ghost.err" ||
  fail "trial ghost: exited $?"
grep -q 'does not fit' "$work/trial-ghost.err" && fail "trial ghost:"$'\n'"$(grep 'does not fit' "$work/trial-ghost.err")"

# A controller pulled out mid-race: the notice over the pause panel.
printf '{"settings-realPlayers": {"i": 2}, "settings-numPlayers": {"i": 4}, "TutorialSeen": {"i": 1}}\n' >"$work/pads.prefs"
printf '0 pad 0 add\n0 pad 1 add\n40 pad 1 down leftshoulder\n42 pad 1 up leftshoulder\n70 pad 0 down a\n72 pad 0 up a\n600 pad 0 remove\n700 pad 1 remove\n' \
  >"$work/pads.s"
tour pads 760 --scene game

# The unlock scene: the offer, a draw and what it says.
printf '{"Coins": {"i": 250}, "NewUser": {"i": 1}}\n' >"$work/unlock.prefs"
keys 30 Return 260 Down 280 Return 500 Return >"$work/unlock.s"
tour unlock 700 --scene unlock

# Online, on the loopback interface only: the screen with its empty list of local games, the
# join screen's keys with a name it will not look up (and says so), the host's rows each stepped,
# two humans' characters and the host's lobby with its address, port and join code; Leave, Back.
{ keys 160 Return 200 Down 210 Down 220 Down 240 Return 300 Down 310 Return
  keys 340 G 346 A 352 M 358 E 364 H 370 O 376 S 382 T 400 Return 440 Escape
  keys 490 Return 520 Right 535 Down 545 Right 560 Down 570 Right 585 Down 600 Return 640 Return 680 Return
  keys 800 Escape 840 Escape 870 Escape; } >"$work/online.s"
HOPHEIST_LOOPBACK_PORTS=$((20000 + ($$ % 10000) * 4 + 2)) tour online 900
grep -q '^Online screen: No game found at GAMEHOST' "$work/online.out" || fail "online: the join screen said nothing of GAMEHOST"
grep -q '^Lobby: 1 machines' "$work/online.out" || fail "online: the tour never reached the host's lobby"

finish "text fit $lang at $size"
