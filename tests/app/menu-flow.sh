#!/usr/bin/env bash
# What a new player does in the menus, played by input scripts through the real executable,
# headless. Usage: menu-flow.sh EXE WORKDIR flow|release|choices|trial-then-two|coins|unlock|settings|characters|maps|ghost|rebind|leave|quiet
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# Taps as taps makes them, of controller 0's buttons: "FRAME BUTTON" pairs with SDL's names.
padtaps() {
  while [ $# -ge 2 ]; do printf '%d pad 0 down %s\n%d pad 0 up %s\n' "$1" "$2" $(($1 + 2)) "$2"; shift 2; done
}

# Play gets the focus 2.5 s (150 frames) after the menu starts. Every match is entered through
# the character screen, whose carousel has the focus as soon as it shows: a Return there plays.
case "$what" in
flow)
  # A fresh start shows the gift; Play, "1 Player" and a character start a match against the computer.
  taps 160 Return 190 Return 230 Return >"$work/s"
  play "$work/d" "$work/s" 280
  [ "$scenes" = "scene 0 scene 1 " ] || fail "menu to match loaded '$scenes'"
  [ "$(pref "$work/d" Coins)" = 75 ] || fail "welcome gift: Coins $(pref "$work/d" Coins)"
  [ "$(pref "$work/d" NewUser)" = 1 ] || fail "NewUser $(pref "$work/d" NewUser)"
  [ "$(pref "$work/d" settings-numPlayers)" = 4 ] || fail "one human plays with three computers"
  # A controller does the same: its A button, then the d-pad and A again.
  padtaps 160 a 190 dpdown 210 dpup 230 a 270 a >"$work/s"
  play "$work/pad" "$work/s" 300
  [ "$scenes" = "scene 0 scene 1 " ] || fail "controller: menu to match loaded '$scenes'"
  # A press before Play has the focus is not lost: a controller's A 1.7 s in plays, then
  # "1 Player" and the character.
  padtaps 100 a 140 a 180 a >"$work/s"
  play "$work/early" "$work/s" 220
  [ "$scenes" = "scene 0 scene 1 " ] || fail "an early A: menu to match loaded '$scenes'"
  # The gift is given once.
  play "$work/d" "$work/s" 20
  [ "$(pref "$work/d" Coins)" = 75 ] || fail "second start: Coins $(pref "$work/d" Coins)"
  ;;

release)
  # "2 Players" acts when Return is released, not when it goes down.
  { taps 160 Return 190 Down; printf '220 down Return\n'; } >"$work/s"
  play "$work/held" "$work/s" 300
  [ "$(pref "$work/held" settings-realPlayers)" = absent ] || fail "a held Return already chose"
  { taps 160 Return 190 Down; printf '220 down Return\n250 up Return\n'; } >"$work/s"
  play "$work/released" "$work/s" 300
  [ "$(pref "$work/released" settings-realPlayers)" = 2 ] || fail "release did not choose two players"
  # Escape while Return is held aborts the choice, and is not taken as the way back either.
  { taps 160 Return 190 Down; printf '220 down Return\n230 down Escape\n232 up Escape\n250 up Return\n'; } >"$work/s"
  play "$work/cancel" "$work/s" 300
  [ "$(pref "$work/cancel" settings-realPlayers)" = absent ] || fail "Cancel did not abort the held choice"
  # Still on the players' panel: one more Return starts a match with one player.
  { taps 160 Return; printf '220 down Return\n230 down Escape\n232 up Escape\n250 up Return\n'; taps 280 Return 320 Return; } >"$work/s"
  play "$work/cancel2" "$work/s" 360
  [ "$scenes" = "scene 0 scene 1 " ] || fail "after a cancel the panel still works: '$scenes'"
  ;;

choices)
  # Two players without computer players: Play, "2 Players", switch them off, start, and each
  # human confirms a character.
  taps 160 Return 190 Down 200 Return 230 Return 250 Down 270 Return 310 Return 340 Return >"$work/s"
  play "$work/d" "$work/s" 380
  [ "$scenes" = "scene 0 scene 1 " ] || fail "two-player match loaded '$scenes'"
  [ "$(pref "$work/d" settings-realPlayers)" = 2 ] || fail "humans $(pref "$work/d" settings-realPlayers)"
  [ "$(pref "$work/d" settings-numPlayers)" = 2 ] || fail "players $(pref "$work/d" settings-numPlayers)"
  # The menu sets a two-human match up with computer players as it starts, and the switch
  # shows it: the next start's switch reads On, so the same keys turn them off again.
  taps 160 Return 190 Down 200 Return 230 Return 250 Down 270 Return 310 Return 340 Return >"$work/s"
  play "$work/d" "$work/s" 380
  [ "$(pref "$work/d" settings-numPlayers)" = 2 ] || fail "the switch did not show On at the next start"
  # Left alone, the switch's On is what the match gets.
  taps 160 Return 190 Down 200 Return 240 Down 260 Return 300 Return 330 Return >"$work/s"
  play "$work/d" "$work/s" 380
  [ "$(pref "$work/d" settings-numPlayers)" = 4 ] || fail "the switch left on gave $(pref "$work/d" settings-numPlayers) players"
  ;;

trial-then-two)
  # A time trial from the menu stores one player; a two-player match after it, with the
  # computer-players switch left as it shows (On), races four players on a map.
  taps 160 Return 190 Down 200 Down 220 Return 260 Right 290 Return 330 Return >"$work/s"
  play "$work/d" "$work/s" 380
  [ "$(pref "$work/d" settings-numPlayers)" = 1 ] || fail "the trial stored $(pref "$work/d" settings-numPlayers) players"
  taps 160 Return 190 Down 200 Return 240 Down 260 Return 300 Return 330 Return >"$work/s"
  play "$work/d" "$work/s" 600
  [ "$scenes" = "scene 0 scene 1 " ] || fail "the two-player match loaded '$scenes'"
  [ "$(pref "$work/d" settings-numPlayers)" = 4 ] || fail "two humans after a trial: $(pref "$work/d" settings-numPlayers) players"
  grep -q "No map to play" "$work/out" "$work/err" && fail "the match after a trial had no map"
  ;;

coins)
  # A one-human match the computer players win; the end screen pays the human's coins.
  mkdir -p "$work/d"
  printf '{"settings-playUpTo": {"i": 3}, "settings-difficulty": {"i": 1}}\n' >"$work/d/prefs.json"
  { taps 160 Return 190 Return 230 Return; for f in $(seq 300 20 900); do taps "$f" W; done; } >"$work/s"
  play "$work/d" "$work/s" 200000
  [ "$scenes" != "${scenes#scene 0 scene 1 scene 1 }" ] || fail "no second round: '$scenes'"
  coins=$(pref "$work/d" Coins)
  # The gift, a placing of at least 1 and the Normal row of at least 1.
  [ "$coins" != absent ] && [ "$coins" -ge 77 ] || fail "the end of the match paid nothing: Coins $coins"
  grep -q 'Paid [0-9]* coins' "$work/err" "$work/out" || fail "no payout line"
  ;;

settings)
  # Settings below Play opens on its first row, the language; one down is the music switch
  # (Return, off), four more the "Play up to" row, where Right steps 3 to 4.
  taps 160 Down 180 Return 240 Down 255 Return 270 Down 285 Down 300 Down 315 Down 330 Right >"$work/s"
  play "$work/d" "$work/s" 370
  [ "$scenes" = "scene 0 " ] || fail "settings loaded '$scenes'"
  [ "$(pref "$work/d" settings-playUpTo)" = 4 ] || fail "Right on play up to: $(pref "$work/d" settings-playUpTo)"
  [ "$(pref "$work/d" settings-music)" = 0 ] || fail "music: $(pref "$work/d" settings-music)"
  [ "$(pref "$work/d" settings-soundEffects)" = absent ] || fail "the walk down changed the sound switch"
  # The next start reads both: Return goes on from 4 to 5, and the music stays off; on the
  # difficulty row below, Left steps back from Normal to Easy, and Right on the sound switch
  # above turns the sound off; the focus stays on each row.
  taps 160 Down 180 Return 240 Down 255 Down 270 Down 285 Down 300 Down 315 Return 330 Down 345 Left 360 Up 375 Up 390 Up 405 Right >"$work/s"
  play "$work/d" "$work/s" 430
  [ "$(pref "$work/d" settings-playUpTo)" = 5 ] || fail "the next start did not read 4: $(pref "$work/d" settings-playUpTo)"
  [ "$(pref "$work/d" settings-music)" = 0 ] || fail "music came back on after a restart"
  [ "$(pref "$work/d" settings-difficulty)" = 0 ] || fail "Left on the computer players' row: $(pref "$work/d" settings-difficulty)"
  [ "$(pref "$work/d" settings-soundEffects)" = 0 ] || fail "Right on the sound switch: $(pref "$work/d" settings-soundEffects)"
  # Back (Escape) returns to the title, where Play and the character screen's PLAY start a
  # match that waits for five getaways.
  taps 160 Down 180 Return 240 Escape 300 Up 320 Return 350 Return 400 Return >"$work/s"
  play "$work/d" "$work/s" 480
  [ "$scenes" = "scene 0 scene 1 " ] || fail "back to the title and into a match: '$scenes'"
  # On a touch screen the entry below the turn speed opens the button layout editor: one step
  # right on the edge spacing (130 to 131), then Escape for Done.
  taps 160 Down 180 Return 200 Down 210 Down 220 Down 230 Down 240 Down 250 Down 260 Down 270 Down 285 Return 320 Right 340 Escape >"$work/s"
  "$exe" --headless --touch --seed 4 --frames 380 --data-dir "$work/t" --input "$work/s" >"$work/out" 2>"$work/err" \
    || fail "touch run exited $?: $(tail -3 "$work/err")"
  [ "$(pref "$work/t" settings-playerScreenPadding1)" = 131 ] || fail "edge spacing: $(pref "$work/t" settings-playerScreenPadding1)"
  # Opening it again and leaving keeps the layout: what the sliders show is stored as it was.
  taps 160 Down 180 Return 200 Down 210 Down 220 Down 230 Down 240 Down 250 Down 260 Down 270 Down 285 Return 340 Escape >"$work/s"
  "$exe" --headless --touch --seed 4 --frames 380 --data-dir "$work/t" --input "$work/s" >"$work/out" 2>"$work/err" \
    || fail "second touch run exited $?"
  [ "$(pref "$work/t" settings-playerScreenPadding1)" = 131 ] || fail "reopening changed the edge spacing"
  [ "$(pref "$work/t" settings-playerButtonPadding1)" = 20 ] || fail "the button spacing shown was stored as $(pref "$work/t" settings-playerButtonPadding1)"
  ;;

rebind)
  # Settings, nine steps down from the language to the frame limit and one press (the
  # display's rate to 30), three more down past Accessibility and Instant replay to Website and
  # one left to Controls; there Return on player 1's lean left, then Q; Escape closes the panel.
  taps 160 Down 180 Return 200 Down 210 Down 220 Down 230 Down 240 Down 250 Down 265 Down 280 Down 295 Down 310 Return 330 Down 340 Down 350 Down 365 Left 375 Return \
    410 Return 440 Q 470 Escape >"$work/s"
  play "$work/d" "$work/s" 500
  [ "$scenes" = "scene 0 " ] || fail "rebinding loaded '$scenes'"
  [ "$(pref "$work/d" settings-frameLimit)" = 30 ] || fail "frame limit $(pref "$work/d" settings-frameLimit)"
  [ "$(spref "$work/d" settings-key-p1-leanLeft)" = Q ] || fail "lean left stored as $(spref "$work/d" settings-key-p1-leanLeft)"
  [ "$(spref "$work/d" settings-key-p1-leanRight)" = absent ] || fail "a free key moved another binding"
  grep -q "Player 1 lean left bound to Q" "$work/out" || fail "no binding line"
  # A fresh start races with it: straight into a match (the how-to-play seen), where the
  # ready-up listens to player 1's keys. W alone no longer readies player 1; Q does.
  sed -i 's/^{/{"TutorialSeen": {"i": 1}, /' "$work/d/prefs.json"
  taps 60 W 90 W >"$work/s"
  "$exe" --headless --seed 4 --frames 200 --scene game --data-dir "$work/d" --input "$work/s" >"$work/out" 2>"$work/err" \
    || fail "race with W exited $?: $(tail -3 "$work/err")"
  grep -q "Player 1 is ready" "$work/out" && fail "W still readied player 1"
  taps 60 W 90 Q >"$work/s"
  "$exe" --headless --seed 4 --frames 200 --scene game --data-dir "$work/d" --input "$work/s" >"$work/out" 2>"$work/err" \
    || fail "race with Q exited $?: $(tail -3 "$work/err")"
  grep -q "Player 1 is ready" "$work/out" || fail "the rebound key did not reach player 1 after a restart"
  ;;

unlock)
  # 100 coins: the menu offers the unlock, the draw spends them and saves the character.
  mkdir -p "$work/d"
  printf '{"Coins": {"i": 100}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  taps 160 Right 180 Return 240 Return 300 Return >"$work/s"
  play "$work/d" "$work/s" 340
  [ "$scenes" = "scene 0 scene 2 scene 0 " ] || fail "menu, unlock and back loaded '$scenes'"
  [ "$(pref "$work/d" Coins)" = 0 ] || fail "Coins $(pref "$work/d" Coins) after the draw"
  won=$(grep -c '"Characters_[0-9]*": {' "$work/d/prefs.json")
  [ "$won" -eq 1 ] || fail "$won characters saved as unlocked"
  # Straight into the unlock scene without coins: no draw, nothing written.
  printf '{"Coins": {"i": 40}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  taps 30 Return 60 Return >"$work/s"
  "$exe" --headless --frames 90 --data-dir "$work/d" --scene unlock --print-scene --input "$work/s" \
    >"$work/out" 2>"$work/err"
  [ "$(grep '^scene ' "$work/out" | tr '\n' ' ')" = "scene 2 scene 0 " ] || fail "unlock without coins: Back is the focus"
  [ "$(pref "$work/d" Coins)" = 40 ] || fail "a draw without coins spent some"
  ;;
characters)
  # Two steps right and Return: the third character is stored for player 1 and the match starts.
  taps 160 Return 190 Return 230 Right 250 Right 280 Return >"$work/s"
  play "$work/d" "$work/s" 320
  [ "$scenes" = "scene 0 scene 1 " ] || fail "picking a character loaded '$scenes'"
  [ "$(pref "$work/d" settings-playerCharacter1)" = 2 ] || fail "stored character $(pref "$work/d" settings-playerCharacter1)"
  # After a restart the screen opens on that character: Return alone keeps it.
  taps 160 Return 190 Return 230 Return >"$work/s"
  play "$work/d" "$work/s" 280
  [ "$(pref "$work/d" settings-playerCharacter1)" = 2 ] || fail "the restart lost the choice: $(pref "$work/d" settings-playerCharacter1)"
  # The first character past the seven free ones is locked on a fresh start: Return does nothing.
  { taps 160 Return 190 Return; for f in 230 240 250 260 270 280 290; do taps "$f" Right; done; taps 310 Return; } >"$work/s"
  play "$work/locked" "$work/s" 360
  [ "$scenes" = "scene 0 " ] || fail "a locked character started: '$scenes'"
  [ "$(pref "$work/locked" settings-playerCharacter1)" = absent ] || fail "a locked character was stored"
  # Two humans choose in turn: one step right for player 1, two for player 2.
  taps 160 Return 190 Down 200 Return 250 Down 270 Return 310 Right 330 Return 360 Right 370 Right 390 Return >"$work/s"
  play "$work/two" "$work/s" 430
  [ "$scenes" = "scene 0 scene 1 " ] || fail "two humans' choices loaded '$scenes'"
  [ "$(pref "$work/two" settings-playerCharacter1)" = 1 ] || fail "player 1 got $(pref "$work/two" settings-playerCharacter1)"
  [ "$(pref "$work/two" settings-playerCharacter2)" = 2 ] || fail "player 2 got $(pref "$work/two" settings-playerCharacter2)"
  # A controller picks too: the d-pad steps right once and A plays.
  { taps 160 Return 190 Return; padtaps 230 dpright 260 a; } >"$work/s"
  play "$work/back" "$work/s" 380
  [ "$scenes" = "scene 0 scene 1 " ] || fail "controller pick loaded '$scenes'"
  [ "$(pref "$work/back" settings-playerCharacter1)" = 1 ] || fail "controller pick stored $(pref "$work/back" settings-playerCharacter1)"
  # Out with Escape and back in with Return: the Return that opens the screen again is not a
  # choice, and the arrows still move the carousel.
  taps 160 Return 190 Return 230 Escape 270 Return 310 Right 340 Return >"$work/s"
  play "$work/again" "$work/s" 400
  [ "$scenes" = "scene 0 scene 1 " ] || fail "back in and pick loaded '$scenes'"
  [ "$(pref "$work/again" settings-playerCharacter1)" = 1 ] || fail "back in and one step right stored $(pref "$work/again" settings-playerCharacter1)"
  ;;
maps)
  # Time Trial sits two below "1 Player"; it opens the map screen, whose carousel has the focus.
  # One step right and Return choose the second map, the character screen's Return starts it.
  taps 160 Return 190 Down 200 Down 220 Return 260 Right 290 Return 330 Return >"$work/s"
  play "$work/d" "$work/s" 380
  [ "$scenes" = "scene 0 scene 1 " ] || fail "map screen to trial loaded '$scenes'"
  grep -q '^Time trial on map "Rooftops" (ID 1)$' "$work/out" || fail "the trial is not on the second map: $(grep 'Time trial' "$work/out")"
  [ "$(pref "$work/d" settings-numPlayers)" = 1 ] || fail "a time trial has one player: $(pref "$work/d" settings-numPlayers)"
  # Escape on the map screen returns to the players' panel: its "1 Player" starts a match.
  taps 160 Return 190 Down 200 Down 220 Return 260 Escape 300 Return 340 Return >"$work/s"
  play "$work/back" "$work/s" 390
  [ "$scenes" = "scene 0 scene 1 " ] || fail "back from the map screen and into a match loaded '$scenes'"
  grep -q '^Time trial on map' "$work/out" && fail "back from the map screen still started a trial"
  [ "$(pref "$work/back" settings-numPlayers)" = 4 ] || fail "one human plays with three computers after Back"
  # Back on the character screen leads to the map screen again, where the third map is chosen.
  taps 160 Return 190 Down 200 Down 220 Return 260 Return 300 Escape 340 Right 360 Right 380 Return 420 Return >"$work/s"
  play "$work/again" "$work/s" 470
  [ "$scenes" = "scene 0 scene 1 " ] || fail "characters, back to the maps and on loaded '$scenes'"
  grep -q '^Time trial on map "Glacier" (ID 2)$' "$work/out" || fail "the trial after going back: $(grep 'Time trial' "$work/out")"
  ;;

ghost)
  # A record on the first map from a computer run, and a stored character of the player's own.
  mkdir -p "$work/d"
  printf '{"NewUser": {"i": 1}, "settings-playerCharacter1": {"i": 2}}\n' >"$work/d/prefs.json"
  "$exe" --headless --seed 3 --time-trial 0 --computer --data-dir "$work/d" >"$work/out" 2>"$work/err" ||
    fail "the computer's trial exited $?: $(tail -3 "$work/err")"
  [ -f "$work/d/hist-0-1.data" ] || fail "the computer's trial stored no run"
  # On the map screen Down reaches NEXT, Right the ghost button beside it.
  taps 160 Return 190 Down 200 Down 220 Return 260 Down 280 Right 300 Return >"$work/s"
  play "$work/d" "$work/s" 900
  [ "$scenes" = "scene 0 scene 1 " ] || fail "ghost view loaded '$scenes'"
  grep -q '^Time trial on map "Docks" (ID 0), watching the record.s ghost$' "$work/out" || fail "no ghost view: $(grep 'Time trial' "$work/out")"
  grep -q '^Racing the ghost of the' "$work/out" || fail "the ghost did not appear"
  [ "$(pref "$work/d" settings-playerCharacter1)" = 2 ] || fail "the ghost view changed the stored character to $(pref "$work/d" settings-playerCharacter1)"
  # A damaged stored run: the screen offers no ghost, so the same keys end on NEXT's side and
  # the character screen, not in a trial.
  printf 'damaged' >"$work/d/hist-0-1.data"
  play "$work/d" "$work/s" 400
  [ "$scenes" = "scene 0 " ] || fail "a ghost view started without a run that loads: '$scenes'"
  grep -q 'Map "Docks" has a stored run that does not load' "$work/err" || fail "no line about the damaged run"
  ;;
quiet)
  # Normal play logs no error line. A tour by keys: Play, "1 Player", a character, the match
  # with its how-to-play panel and ready-up, pause, Menu and Yes; back in the menu, Settings,
  # the language list (Escape), the controls panel (Escape), back to the title, Play, Time
  # Trial's map screen and back; then the unlock scene's draw.
  { taps 160 Return 190 Return 230 Return 340 W 420 W 500 Escape 530 Down 550 Return 590 Left 610 Return \
      780 Down 800 Return 860 Return 900 Escape
    f=930; for _ in 1 2 3 4 5 6 7 8 9 10; do taps $f Down; f=$((f + 15)); done
    taps 1100 Left 1120 Return 1180 Escape 1220 Escape 1280 Return 1310 Down 1320 Down 1340 Return 1400 Escape; } >"$work/s"
  play "$work/d" "$work/s" 1460
  [ "$scenes" = "scene 0 scene 1 scene 0 " ] || fail "the tour loaded '$scenes'"
  grep -q "Player 1 is ready" "$work/out" || fail "the tour never readied the player"
  [ -s "$work/err" ] && fail "error lines on the tour: $(head -5 "$work/err")"
  grep -q '"settings-language"' "$work/d/prefs.json" && fail "the tour chose a language"
  printf '{"Coins": {"i": 150}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  taps 30 Return 200 Return >"$work/s"
  "$exe" --headless --frames 260 --data-dir "$work/d" --scene unlock --print-scene --input "$work/s" >"$work/out" 2>"$work/err"
  [ "$(pref "$work/d" Coins)" = 50 ] || fail "no draw in the unlock scene: Coins $(pref "$work/d" Coins)"
  [ -s "$work/err" ] && fail "error lines in the unlock scene: $(head -5 "$work/err")"
  ;;

leave)
  # The pause panel's Menu asks first. Straight into a match (the how-to-play seen), ready,
  # Escape pauses, Down and Return on Menu: "Leave the match?" with No in focus. Escape answers
  # No (the match stays, still paused); Menu again, the controller's B answers No too; Menu
  # again, Left to Yes and Return leaves for the menu.
  mkdir -p "$work/d"
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}}\n' >"$work/d/prefs.json"
  { taps 60 W 200 Escape 230 Down 250 Return 290 Escape 330 Return; padtaps 370 b; taps 410 Return; } >"$work/s"
  "$exe" --headless --seed 4 --frames 480 --scene game --data-dir "$work/d" --print-scene --input "$work/s" >"$work/out" 2>"$work/err" ||
    fail "run exited $?: $(tail -3 "$work/err")"
  [ "$(grep '^scene ' "$work/out" | tr '\n' ' ')" = "scene 1 " ] || fail "No left the match: $(grep '^scene ' "$work/out" | tr '\n' ' ')"
  taps 60 W 200 Escape 230 Down 250 Return 290 Left 310 Return >"$work/s"
  "$exe" --headless --seed 4 --frames 360 --scene game --data-dir "$work/d" --print-scene --input "$work/s" >"$work/out" 2>"$work/err" ||
    fail "run exited $?: $(tail -3 "$work/err")"
  [ "$(grep '^scene ' "$work/out" | tr '\n' ' ')" = "scene 1 scene 0 " ] || fail "Yes did not leave: $(grep '^scene ' "$work/out" | tr '\n' ' ')"
  ;;
esac

finish "menu $what"
