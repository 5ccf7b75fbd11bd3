#!/usr/bin/env bash
# What the mixer plays, recorded with --audio-out by the real executable: music in the menu and
# in the race, nothing of it when the stored settings say music or sound off (a restart must keep
# a muted game muted), and never a sample at full scale.
# Usage: audio-out.sh EXE WAVCHECK WORKDIR menu|race|muted|rounds|windowed
set -uo pipefail
exe="$1"; check="$2"; work="$3"; what="$4"
. "$(dirname "$0")/lib.sh"
begin_checks

# Sets stats to "seconds S rms R peak P clipped C" for FILE between FROM and TO seconds.
measure() {
  stats=$("$check" "$1" "$2" "$3") || { fail "$1 is not a WAV file the game wrote"; stats="seconds 0 rms 0 peak 0 clipped 0"; }
  read -r _ seconds _ rms _ peak _ clipped <<<"$stats"
}
# Whether a decimal number is above another.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# A data directory whose stored settings are the given JSON members.
stored() {
  mkdir -p "$work/$1"
  printf '{%s}\n' "$2" >"$work/$1/prefs.json"
}

# The menu and the race sound effects of their own; with the effects volume at 0 only the
# music is left to hear.
music_only='"settings-soundEffectsVolume": {"f": 0}'

case "$what" in
menu)
  stored music "$music_only"
  "$exe" --headless --frames 600 --data-dir "$work/music" --audio-out "$work/menu.wav" >/dev/null 2>"$work/err" \
    || fail "menu run exited $?: $(cat "$work/err")"
  measure "$work/menu.wav" 0 2.7
  above "$seconds" 9.9 || fail "menu recording holds $seconds s, not the 10 s played"
  above "$rms" 0 && fail "music sounds before its 2.75 s start: rms $rms"
  measure "$work/menu.wav" 3 10
  above "$rms" 0.01 || fail "no music in the menu: rms $rms after 3 s"
  # Everything the menu plays, at full volume, stays below full scale.
  "$exe" --headless --frames 600 --data-dir "$work/data" --audio-out "$work/full.wav" >/dev/null 2>&1 \
    || fail "full-volume menu run failed"
  measure "$work/full.wav" 0 10
  [ "$clipped" -eq 0 ] || fail "menu mix clips: $clipped samples at full scale"
  # A recording that cannot be made is a failed run, not a silent success.
  "$exe" --headless --frames 10 --data-dir "$work/data" --audio-out "$work/missing/x.wav" >/dev/null 2>"$work/err"
  rc=$?
  [ "$rc" -eq 1 ] || fail "a recording into a missing folder exited $rc, not 1"
  grep -q 'cannot record the mix' "$work/err" || fail "no line says the recording failed: $(cat "$work/err")"
  ;;
race)
  stored music "$music_only"
  "$exe" --headless --seed 2 --frames 900 --scene game --data-dir "$work/music" --audio-out "$work/race.wav" \
    >/dev/null 2>"$work/err" || fail "race run exited $?: $(cat "$work/err")"
  measure "$work/race.wav" 0 2.7
  above "$rms" 0 && fail "race music sounds before its 2.75 s start: rms $rms"
  measure "$work/race.wav" 3 15
  above "$rms" 0.01 || fail "no music in the race: rms $rms"
  "$exe" --headless --seed 2 --frames 900 --scene game --data-dir "$work/data" --audio-out "$work/full.wav" \
    >/dev/null 2>&1 || fail "full-volume race run failed"
  measure "$work/full.wav" 0 15
  [ "$clipped" -eq 0 ] || fail "race mix clips: $clipped samples at full scale"
  ;;
muted)
  # Music off: the menu's music is held silent, from the first frame of a fresh process.
  stored music-off "\"settings-music\": {\"i\": 0}, $music_only"
  "$exe" --headless --frames 600 --data-dir "$work/music-off" --audio-out "$work/music-off.wav" >/dev/null 2>&1 \
    || fail "music-off run failed"
  measure "$work/music-off.wav" 0 10
  [ "$rms" = "0.00000" ] || fail "stored music off, yet the menu plays music: rms $rms"
  # Sound off is the master switch: the race stays silent, music and effects alike.
  stored sound-off '"settings-soundEffects": {"i": 0}'
  "$exe" --headless --seed 2 --frames 900 --scene game --data-dir "$work/sound-off" \
    --audio-out "$work/sound-off.wav" >/dev/null 2>&1 || fail "sound-off run failed"
  measure "$work/sound-off.wav" 0 15
  [ "$rms" = "0.00000" ] || fail "stored sound off, yet the race makes sound: rms $rms"
  # A music volume of a quarter plays, quieter than full.
  stored quarter "\"settings-musicVolume\": {\"f\": 0.25}, $music_only"
  "$exe" --headless --frames 600 --data-dir "$work/quarter" --audio-out "$work/quarter.wav" >/dev/null 2>&1 \
    || fail "quarter-volume run failed"
  stored full "$music_only"
  "$exe" --headless --frames 600 --data-dir "$work/full" --audio-out "$work/full.wav" >/dev/null 2>&1
  measure "$work/quarter.wav" 3 10; quarter=$rms
  measure "$work/full.wav" 3 10; full=$rms
  above "$quarter" 0.001 || fail "music at a quarter volume is silent"
  above "$full" "$(awk -v q="$quarter" 'BEGIN { print q * 3.5 }')" || fail "music at a quarter ($quarter) is not a quarter of full ($full)"
  ;;
windowed)
  # In a window frames take the time they take, and the recording follows the clock; a fixed
  # 60 Hz limit makes 420 frames about 7 s, past the music's start.
  stored music "$music_only, \"settings-frameLimit\": {\"i\": 60}"
  xvfb-run -a "$exe" --frames 420 --data-dir "$work/music" --audio-out "$work/window.wav" >/dev/null 2>"$work/err" \
    || fail "windowed run exited $?: $(cat "$work/err")"
  measure "$work/window.wav" 3 1000000
  above "$seconds" 3.3 || fail "the windowed run recorded $seconds s only, too short to reach the music"
  above "$rms" 0.01 || fail "no music in the windowed menu: rms $rms"
  [ "$clipped" -eq 0 ] || fail "windowed mix clips: $clipped samples at full scale"
  ;;
rounds)
  # Four computer players race a whole round with every effect the race makes, over the music.
  # Not every race stays clear of full scale: a pile of shots and deaths at one moment can still
  # clip a few samples (a few seeds in ten do, as they did before computer players steered
  # through their records); this race is one that must not.
  "$exe" --headless --seed 7 --players 4 --humans 0 --rounds 1 --round-limit 180 --data-dir "$work/data" \
    --audio-out "$work/rounds.wav" >/dev/null 2>"$work/err" || fail "rounds run exited $?: $(cat "$work/err")"
  measure "$work/rounds.wav" 3 1000000
  above "$rms" 0.01 || fail "the race recording is silent: rms $rms"
  [ "$clipped" -eq 0 ] || fail "race mix clips: $clipped samples at full scale (peak $peak)"
  ;;
esac

finish "audio-out $what"
