#!/usr/bin/env bash
# The Online screens driven by input scripts through the real executable: two windowed games
# under Xvfb, each with its own data folder, one hosting and one joining, as two players on two
# machines would. Everything stays on the loopback interface (HOPHEIST_LOOPBACK_PORTS: the host
# on 127.0.0.1:BASE, the local-network list on 127.255.255.255:BASE+1), on ports taken from the
# process id so parallel runs do not meet.
# Usage: online-menu.sh EXE WORKDIR match|lan|typed|pad|refused|unreachable
set -uo pipefail
exe="$1"; work="$2"; what="$3"
. "$(dirname "$0")/lib.sh"
begin_checks
# These games need their windows: Xvfb's, not the dummy driver the checks default to.
unset SDL_VIDEODRIVER
base=$((20000 + ($$ % 10000) * 4))
export HOPHEIST_LOOPBACK_PORTS="$base" SDL_AUDIODRIVER=dummy
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")

# Taps of controller 0's buttons: "FRAME BUTTON" pairs.
padtaps() {
  while [ $# -ge 2 ]; do printf '%d pad 0 down %s\n%d pad 0 up %s\n' "$1" "$2" $(($1 + 2)) "$2"; shift 2; done
}
# Taps of each key (keys) or controller 0's button (pads) from frame $at on, 8 frames apart.
at=0
keys() { for k in "$@"; do taps "$at" "$k"; at=$((at + 8)); done; }
pads() { for k in "$@"; do padtaps "$at" "$k"; at=$((at + 8)); done; }

# window NAME FRAMES: runs $work/NAME.s in a window on its own data folder; output in NAME.out/.err,
# the game's process id in NAME.pid.
# JOIN_ENV: NAME=VALUE settings for the joining game alone.
window() {
  local extra=()
  [ "$1" = join ] && read -ra extra <<<"${JOIN_ENV:-}"
  "${xvfb[@]}" env "${extra[@]}" sh -c 'echo $$ >"$0.pid"; exec "$@"' "$work/$1" "$exe" --data-dir "$work/$1.d" --input "$work/$1.s" \
    --frames "$2" --print-scene --screenshot "$work/$1.png" >"$work/$1.out" 2>"$work/$1.err"
  echo $? >"$work/$1.rc"
}
ran_ok() { [ "$(cat "$work/$1.rc")" = "${2:-0}" ] || fail "$1 exited $(cat "$work/$1.rc"): $(grep -v '^ \|^$\|^-\|ALSA' "$work/$1.err" | tail -3)"; }
# The host hosts until the joiner is done: the joiner starts once the host's lobby is up, and
# the host is stopped (SIGTERM, a clean end) a moment after the joiner's run, so no step waits
# on the other's timing.
# with_host JOIN_FRAMES [HOST_LINE HOST_FRAMES]: the host also waits (up to its frames) for
# HOST_LINE in its log after the joiner is done.
with_host() {
  window host "${3:-6000}" &
  local host_job=$!
  for _ in $(seq 400); do grep -q '^Lobby: 1 machines' "$work/host.out" 2>/dev/null && break; sleep 0.1; done
  grep -q '^Lobby: 1 machines' "$work/host.out" || fail "the host's lobby never opened"
  window join "$1"
  if [ $# -ge 2 ]; then
    for _ in $(seq 2400); do grep -q "$2" "$work/host.out" 2>/dev/null && break; sleep 0.1; done
  fi
  sleep 1
  kill -TERM "$(cat "$work/host.pid")" 2>/dev/null
  wait "$host_job"
  ran_ok host 143; ran_ok join
}
said() { grep -q "$2" "$work/$1.out" "$work/$1.err" || fail "$1 never logged '$2'"; }

# The menu's way to Online: Play, three down past "Time Trial", Return. The screen opens on
# "Host game"; its lobby opens after the character screen.
to_online() { taps 160 Return 200 Down 210 Down 220 Down 240 Return; }
# Host game, three rows down to HOST, the character screen's PLAY, then the lobby until `frames`.
host_steps() { to_online; taps 280 Return 300 Down 310 Down 320 Down 340 Return 380 Return; }
host_script() { host_steps >"$work/host.s"; }

case "$what" in
lan)
  # The joiner's list shows the host's game; Right reaches it from "Host game", Return joins,
  # the character screen's PLAY, then Ready. Later it leaves with Escape, and the host's lobby
  # is down to itself again.
  host_script
  { to_online; taps 300 Right 320 Return 360 Return 420 Return 560 Escape; } >"$work/join.s"
  with_host 640
  said join "Joining the game at 127.0.0.1:$base"
  said join "Lobby: 2 machines, 1 ready"
  said host "Lobby: 2 machines, 0 ready"
  said host "Lobby: 2 machines, 1 ready"
  said host "left"
  [ "$(grep '^Lobby: ' "$work/host.out" | tail -1)" = "Lobby: 1 machines, 0 ready, input delay 2" ] ||
    fail "the host's lobby after the joiner left: $(grep '^Lobby: ' "$work/host.out" | tail -1)"
  ;;

match)
  # The whole way: the joiner finds the host's game on the list and gets ready, the host starts
  # (START is pressed until everyone is ready), both race with two computer players; the joiner
  # quits the game mid-race, and the host's match goes on with a computer in its place to the
  # end of its round, then its menu opens on the Online screen saying the match is over.
  export HH_TEST_ONLINE_ROUNDS=1
  # Hard computer players finish a round sooner.
  for d in host join; do mkdir -p "$work/$d.d"
    printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}, "settings-difficulty": {"i": 2}}\n' >"$work/$d.d/prefs.json"; done
  { host_steps; f=600; while [ $f -lt 1400 ]; do taps $f Return; f=$((f + 60)); done
    f=1500; while [ $f -lt 3000 ]; do taps $f W; f=$((f + 90)); done; } >"$work/host.s"
  { to_online; taps 300 Right 320 Return 360 Return 420 Return
    f=700; while [ $f -lt 1300 ]; do taps $f W; f=$((f + 90)); done; } >"$work/join.s"
  with_host 1400 "Online screen after the match" "${MATCH_HOST_FRAMES:-40000}"
  said join "The online match starts: 4 players, 2 humans"
  said host "The online match starts: 4 players, 2 humans"
  said host "Player 2 is played by the computer from game frame"
  said host "The match is over (after"
  said host "Online screen after the match: The match is over"
  [ "$(grep '^scene ' "$work/host.out" | tr '\n' ' ')" = "scene 0 scene 1 scene 0 " ] ||
    fail "the host's scenes: $(grep '^scene ' "$work/host.out" | tr '\n' ' ')"
  ;;

typed)
  # "Join game", then the address typed on the keyboard: 127.0.0.1, the colon on the key beside
  # L, the port; a typed key moves the focus to OK, so Return joins.
  host_script
  at=320
  { to_online; taps 280 Down 290 Return
    keys 1 2 7 . 0 . 0 . 1 ";" $(echo "$base" | sed 's/./& /g') Backspace "$(echo "$base" | tail -c 2)" Return
    taps $((at + 40)) Return $((at + 100)) Return; } >"$work/join.s"
  with_host $((at + 160))
  said join "Joining the game at 127.0.0.1:$base"
  said host "Lobby: 2 machines, 1 ready"
  ;;

pad)
  # A controller alone: the menus by d-pad and A, then the on-screen keyboard: 127.0.0.1 walked
  # key by key from "1" (the port is the default), a slip deleted with X, and Y for OK.
  host_script
  at=320
  { padtaps 160 a 200 dpdown 210 dpdown 220 dpdown 240 a 280 dpdown 290 a
    pads a dpright a dpright dpright dpright dpright dpright a dpdown dpdown dpdown dpright a
    pads dpup dpup dpup dpright dpright a dpdown dpdown dpdown dpleft dpleft a
    pads dpup dpup dpup a x dpright dpright a dpdown dpdown dpdown dpleft dpleft a
    pads dpup dpup dpup dpleft dpleft dpleft dpleft dpleft dpleft dpleft a y
    padtaps $((at + 40)) a $((at + 100)) a; } >"$work/join.s"
  with_host $((at + 160))
  said join "Joining the game at 127.0.0.1:$base"
  said host "Lobby: 2 machines, 1 ready"
  ;;

refused)
  # A joiner of another version types the host's address: the host refuses it, and the join
  # screen says which version the host plays.
  host_script
  at=320
  { to_online; taps 280 Down 290 Return; keys 1 2 7 . 0 . 0 . 1 Return; taps $((at + 40)) Return; } >"$work/join.s"
  JOIN_ENV=HH_TEST_GAME_VERSION=0.0.0-old with_host $((at + 120))
  said join "Online screen: The host plays version .*; this is 0.0.0-old"
  said host "Refused a machine (127.0.0.1:[0-9]*): it runs version 0.0.0-old"
  ;;

unreachable)
  # Nobody hosts: the typed address is tried and the screen says so, then Back leaves with Escape.
  { to_online; taps 280 Down 290 Return; at=320; keys 1 2 7 . 0 . 0 . 1 Return; taps $((at + 40)) Return; } >"$work/join.s"
  window join 900
  ran_ok join
  said join "Online screen: No game found at 127.0.0.1"
  ;;
esac
finish "online menu $what"
