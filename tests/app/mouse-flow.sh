#!/usr/bin/env bash
# A player with a mouse and nothing else, played by input scripts through the real executable,
# headless (a script that points makes the run hit-test the interface as a window does).
# Usage: mouse-flow.sh EXE WORKDIR match|trial|online
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks

# click FRAME X Y...: a move to the spot (fractions of the window from its top-left corner), a
# press and, two frames later, the release.
click() {
  while [ $# -ge 3 ]; do
    printf '%d mouse move %s %s\n%d mouse down left %s %s\n%d mouse up left %s %s\n' \
      "$1" "$2" "$3" $(($1 + 1)) "$2" "$3" $(($1 + 3)) "$2" "$3"
    shift 3
  done
}

# Where things are on the 1280x720 screen once their panels have slid in.
play_button="0.219 0.504"      # the title's Play
one_player="0.219 0.292"       # "1 Player"
time_trial="0.219 0.536"       # "Time Trial"
right_tile="0.672 0.417"       # the character beside the current one
next_arrow="0.719 0.701"       # ">" beside the character's name
confirm="0.5 0.889"            # PLAY on the character screen
map_arrow="0.734 0.66"         # ">" beside the map's name
map_next="0.5 0.875"           # NEXT on the map screen
ready_button="0.246 0.924"     # player 1's lean button on the ready-up
online_button="0.219 0.658"    # "Online"
join_game="0.211 0.444"        # the Online screen's "Join game"
host_game="0.211 0.319"        # and "Host game"
key_g="0.467 0.664"; key_a="0.223 0.664"; key_m="0.589 0.756"; key_e="0.345 0.572"; key_ok="0.591 0.847"
join_back="0.105 0.875"        # the join screen's Back
host_next="0.5 0.778"          # HOST

case "$what" in
match)
  # Play, "1 Player", a click on the character to the right and one on ">" (the third
  # character), PLAY; the how-to-play panel goes with a click; a click on the ready-up's own
  # button; and the match is raced to its end by the computer players.
  # shellcheck disable=SC2086
  click 170 $play_button 230 $one_player 290 $right_tile 330 $next_arrow 370 $confirm 500 0.5 0.5 \
    600 $ready_button >"$work/s"
  play "$work/d" "$work/s" 60000
  [ "${scenes#scene 0 scene 1 scene 1 }" != "$scenes" ] || fail "menu to a match of rounds loaded '$scenes'"
  [ "$(pref "$work/d" settings-playerCharacter1)" = 2 ] || fail "clicks chose character $(pref "$work/d" settings-playerCharacter1)"
  [ "$(pref "$work/d" TutorialSeen)" = 1 ] || fail "a click did not dismiss the how-to-play panel"
  grep -q "Player 1 is ready" "$work/out" || fail "the ready-up never saw the player"
  grep -q "Paid [0-9]* coins for the match" "$work/out" || fail "the match did not end: $(tail -3 "$work/out")"
  ;;
trial)
  # Play, "Time Trial", ">" beside the map's name (the second map), NEXT, PLAY.
  # shellcheck disable=SC2086
  click 170 $play_button 230 $time_trial 290 $map_arrow 330 $map_next 380 $confirm >"$work/s"
  play "$work/d" "$work/s" 420
  [ "$scenes" = "scene 0 scene 1 " ] || fail "map screen to trial loaded '$scenes'"
  grep -q '^Time trial on map "Rooftops" (ID 1)$' "$work/out" || fail "not the second map: $(grep 'Time trial' "$work/out")"
  ;;
online)
  # Play, Online, Join game, G A M E on the on-screen keys and OK: on the loopback interface a
  # name is not looked up, and the screen says no game is there. Back, Host game, HOST, PLAY on
  # the character screen, and the host's lobby is up.
  export HOPHEIST_LOOPBACK_PORTS=$((20000 + ($$ % 10000) * 4 + 3))
  # shellcheck disable=SC2086
  click 170 $play_button 230 $online_button 270 $join_game 300 $key_g 310 $key_a 320 $key_m 330 $key_e 350 $key_ok \
    380 $join_back 410 $host_game 440 $host_next 480 $confirm >"$work/s"
  play "$work/d" "$work/s" 560
  grep -q '^Online screen: No game found at GAME$' "$work/out" || fail "the keys typed no GAME: $(grep 'Online screen' "$work/out")"
  grep -q '^Lobby: 1 machines' "$work/out" || fail "the clicks never reached the host's lobby"
  ;;
esac

finish "mouse $what"
