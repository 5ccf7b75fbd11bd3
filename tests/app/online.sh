#!/usr/bin/env bash
# Online matches between real processes on 127.0.0.1 (nothing is sent anywhere else): a headless
# host and joining machines whose humans the computer steers play the same rounds; a bad link,
# a join killed, the host killed, another version, a flood of junk at the host's port, and a
# machine that goes out of step.
# Usage: online.sh EXE NETFLOOD WORKDIR CHECK, CHECK one of plain, scripted, netsim, killjoin,
# killhost, version, flood, desync
set -uo pipefail
exe="$1"; flood="$2"; work="$3"; check="$4"
. "$(dirname "$0")/lib.sh"
begin_checks

# A port of this run's own, from its pid, below the range the system hands out on its own
# (32768 up), so parallel runs and other programs rarely meet.
port=$((20000 + ($$ * 13 + ${#check} * 101) % 12000))

# start NAME ARGS...: a headless machine in the background; NAME.out and NAME.err in the work
# folder; its pid in pid_NAME.
start() {
  local name="$1"; shift
  "$exe" --headless --data-dir "$work/data-$name" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  printf -v "pid_$name" '%s' "$!"
}
# await NAME: waits for it; its exit code in rc_NAME.
await() {
  local p="pid_$1"
  wait "${!p}"
  printf -v "rc_$1" '%s' "$?"
}
host() { start host --host "$port" --seed 11 --round-limit 200 "$@"; sleep 0.3; }
join() { local name="$1"; shift; start "$name" --join "127.0.0.1:$port" --humans 1 --computer "$@"; }
lines() { grep '^round ' "$work/$1.out"; }
rc_of() { local r="rc_$1"; echo "${!r}"; }

# Every machine printed the host's round lines, K of them, and exited 0. same_rounds K NAMES...
same_rounds() {
  local k="$1"; shift
  local n
  n=$(lines host | wc -l)
  [ "$n" -eq "$k" ] || fail "the host printed $n round lines, not $k: $(tail -3 "$work/host.out")"
  for m in "$@"; do
    [ "$(rc_of "$m")" -eq 0 ] || fail "$m exited $(rc_of "$m"): $(tail -3 "$work/$m.err")"
    [ "$m" = host ] && continue
    cmp -s <(lines host) <(lines "$m") || fail "$m printed other rounds: $(diff <(lines host) <(lines "$m") | head -3)"
  done
}

case "$check" in
plain)
  # Two joining machines, their humans' inputs travelling as any human's would, and a third
  # that only watches.
  host --machines 3 --rounds 3
  join a; join b; join watcher --humans 0
  await host; await a; await b; await watcher
  same_rounds 3 host a b watcher
  grep -q "as fast as the inputs come" "$work/host.out" || fail "an all-computer match kept to real time"
  grep -q "3 humans\|2 humans" "$work/watcher.out" || fail "the watcher did not start the match"
  ;;
scripted)
  # A human steered by an input script keeps the match to real time on every machine; the
  # short round ends unfinished, the same on both.
  taps 300 w 340 w 400 e 460 e >"$work/keys"
  host --machines 1 --rounds 1 --round-limit 2
  start a --join "127.0.0.1:$port" --humans 1 --input "$work/keys"
  await host; await a
  grep -q "input delay [0-9]* frames$" "$work/host.out" || fail "a match with a human did not keep real time"
  [ "$rc_host" -eq 1 ] && [ "$rc_a" -eq 1 ] || fail "an unfinished round: exits $rc_host and $rc_a, not 1"
  cmp -s <(lines host) <(lines a) || fail "the machines printed other lines: $(lines host) / $(lines a)"
  grep -q "unfinished after 2.00 s" "$work/a.out" || fail "no unfinished round: $(tail -2 "$work/a.out")"
  ;;
netsim)
  # Every machine's link loses 5% and is 100 ms late each way, give or take 30.
  sim="loss=5%,delay=100ms,jitter=30ms"
  host --machines 2 --rounds 1 --net-sim "$sim"
  join a --net-sim "$sim"; join b --net-sim "$sim"
  await host; await a; await b
  same_rounds 1 host a b
  ;;
killjoin)
  # A join killed mid-round: after its 5 s of silence the computer plays on in its place, on
  # the other machines alike.
  host --machines 2 --rounds 2
  join a; join b
  for _ in $(seq 100); do grep -q "The online match starts" "$work/b.out" && break; sleep 0.1; done
  sleep 0.5
  kill -KILL "$pid_b"
  await host; await a; wait "$pid_b" 2>/dev/null
  same_rounds 2 host a
  grep -q "goes to the computer from game frame" "$work/host.out" "$work/host.err" || fail "the host did not hand the slot over"
  grep -q "is played by the computer from game frame" "$work/a.out" || fail "the other join did not hear of the hand-over"
  ;;
killhost)
  # The host killed mid-round: the joins end their match with a line and exit 3.
  host --machines 2 --rounds 3
  join a; join b
  for _ in $(seq 100); do grep -q "The online match starts" "$work/a.out" && break; sleep 0.1; done
  sleep 0.5
  kill -KILL "$pid_host"
  wait "$pid_host" 2>/dev/null
  await a; await b
  for m in a b; do
    [ "$(rc_of $m)" -eq 3 ] || fail "$m exited $(rc_of $m) after the host went, not 3"
    grep -q "The host left the game" "$work/$m.err" || fail "$m did not say the host left: $(tail -2 "$work/$m.err")"
  done
  ;;
version)
  # A machine of another version is refused with the host's version; the match is not held up.
  host --machines 1 --rounds 1
  HH_TEST_GAME_VERSION=0.0.9 join old
  await old
  [ "$rc_old" -eq 4 ] || fail "the other version exited $rc_old, not 4"
  grep -q "The host plays version [0-9.]*; this is 0.0.9" "$work/old.err" || fail "no version line: $(tail -2 "$work/old.err")"
  HH_TEST_CONTENT_HASH=0x1234 join other
  await other
  [ "$rc_other" -eq 4 ] && grep -q "other game content" "$work/other.err" || fail "other content: exit $rc_other"
  join a
  await host; await a
  same_rounds 1 host a
  ;;
flood)
  # Junk at the host's port while the match runs: the match plays on, every connection that
  # sent junk is dropped, and the host says so.
  host --machines 1 --rounds 2
  join a
  for _ in $(seq 100); do grep -q "The online match starts" "$work/host.out" && break; sleep 0.1; done
  "$flood" "$port" 2 >"$work/flood.out" 2>&1 || fail "the flood tool failed: $(cat "$work/flood.out")"
  await host; await a
  same_rounds 2 host a
  grep -qE "Dropped (a )?machine" "$work/host.err" || fail "no junk sender was dropped: $(grep -c . "$work/host.err") lines"
  ;;
desync)
  # One machine's world is nudged at a game frame: the host finds the first hash after it
  # that differs, every machine stops with the line, and each replay finds where it parts.
  host --machines 2 --rounds 2 --record "$work/host.hhreplay"
  join a --record "$work/a.hhreplay"
  HH_TEST_DESYNC_FRAME=700 join b --record "$work/b.hhreplay"
  await host; await a; await b
  for m in host a b; do
    [ "$(rc_of $m)" -eq 3 ] || fail "$m exited $(rc_of $m) after going out of step, not 3"
  done
  grep -q "The game went out of step at 0:11; each machine kept its replay" "$work/a.err" ||
    fail "a: no out-of-step line: $(tail -2 "$work/a.err")"
  for m in host a; do
    "$exe" replay "$work/$m.hhreplay" --headless --data-dir "$work/data-replay" >"$work/$m.replay" 2>&1
    r=$?
    [ "$r" -eq 0 ] || fail "$m's replay, which kept to the host's match, exited $r: $(tail -2 "$work/$m.replay")"
  done
  "$exe" replay "$work/b.hhreplay" --headless --data-dir "$work/data-replay" >"$work/b.replay" 2>&1
  r=$?
  [ "$r" -eq 1 ] && grep -q "replay differs at game frame 719 (12.0 s)" "$work/b.replay" ||
    fail "b's replay did not find frame 719: exit $r, $(tail -2 "$work/b.replay")"
  ;;
*)
  fail "no check '$check'"
  ;;
esac
finish "online $check"
