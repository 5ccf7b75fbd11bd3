#!/usr/bin/env bash
# A fight as one human plays it, through the real executable, headless: hopping along and using
# whatever the boxes hand out. Every weapon starts one kill short of its first camouflage, so any
# kill by the human earns a pattern; the counts are kept in the preferences and are still there
# after a restart, when the next match dresses the weapons with them.
# Usage: fight-flow.sh EXE WORKDIR
set -uo pipefail
exe="$1"; work="$2"
. "$(dirname "$0")/lib.sh"
begin_checks
mkdir -p "$work/data"

weapons=(Pistol Uzi Rifle Sniper Shotgun TeleportGun RocketLauncher GrenadeLauncher Grenade Bomb RemoteMine TK)
{
  printf '{"TutorialSeen": {"i": 1}, "NewUser": {"i": 1}'
  for w in "${weapons[@]}"; do printf ', "Wea_%s": {"i": 4}' "$w"; done
  printf '}\n'
} >"$work/data/prefs.json"

# Ready up with E, then hop right and press the item key after every landing.
{
  printf '30 down E\n32 up E\n'
  for ((f = 200; f < 6000; f += 64)); do
    printf '%d down E\n%d up E\n%d down R\n%d up R\n' "$f" $((f + 24)) $((f + 60)) $((f + 62))
  done
} >"$work/script.txt"

# One fight with the seed given, its output in out-SEED.
fight() {
  "$exe" --headless --seed "$1" --scene game --frames 6000 --data-dir "$work/data" --input "$work/script.txt" \
    >"$work/out-$1" 2>&1
  local rc=$?
  [ "$rc" -eq 0 ] || fail "seed $1 exited $rc: $(tail -3 "$work/out-$1")"
  # Every kill names an item with a log icon, every pooled effect exists, every thrown thing
  # knows its thrower.
  if grep -E "No log icon|Pool key not found|We have a null player|We didn't get player id" "$work/out-$1"; then
    fail "seed $1 logged a content fault"
  fi
}

# A fight does not always give the human a kill; a few more seeds make one certain.
earned=0
declare -A after
for seed in 5 2 3 8 9; do
  fight "$seed"
  cat "$work/out-$seed" >>"$work/out-first"
  earned=0
  for w in "${weapons[@]}"; do
    n=$(pref "$work/data" "Wea_$w")
    after[$w]=$n
    [ "$n" != absent ] && [ "$n" -ge 5 ] && earned=$((earned + 1))
  done
  [ "$earned" -ge 1 ] && break
done
[ "$earned" -ge 1 ] || fail "the human made no kill in five fights; nothing to check"
for w in "${weapons[@]}"; do
  n=${after[$w]}
  [ "$n" != absent ] && [ "$n" -ge 4 ] || { fail "Wea_$w went from 4 to $n"; continue; }
  if [ "$n" -ge 5 ]; then
    grep -q "^Camouflage 1 earned with $w (5 kills)$" "$work/out-first" || fail "the fifth $w kill announced no camouflage"
  fi
done
# Every announcement belongs to a count that rose: kills that were not counted (the computer
# players') announce nothing.
kills=$(grep -c '^Camouflage 1 earned with ' "$work/out-first")
[ "$kills" -eq "$earned" ] || fail "$kills camouflage lines for $earned weapons"

# A restart keeps every count, and the kills of the next fight add to them.
fight 6
for w in "${weapons[@]}"; do
  n=$(pref "$work/data" "Wea_$w")
  [ "$n" != absent ] && [ "$n" -ge "${after[$w]}" ] || fail "after a restart Wea_$w is $n, was ${after[$w]}"
done
for w in "${weapons[@]}"; do
  # A pattern already earned is not announced again.
  if [ "${after[$w]}" -ge 5 ] && grep -q "^Camouflage 1 earned with $w " "$work/out-6"; then
    fail "the camouflage for $w was announced again after a restart"
  fi
done

finish "fight flow"
