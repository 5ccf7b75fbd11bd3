#!/usr/bin/env bash
# Runs written as video files with --video-out by the real executable, read back with ffprobe:
# one picture and one sound stream of the container's codecs, the size asked for, 60 frames a
# second, and as long as the run to within a frame; bad sizes and paths refused in one line,
# a full disk failing the run, and never a file (or a temporary one) left half written.
# Usage: video-out.sh EXE WORKDIR mp4|webm|hd|rounds|errors|terminal|windowed
set -uo pipefail
exe="$1"; work="$2"; what="$3"
rm -rf "$work"; mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Encoding under the sanitizers is slow enough; the quickest presets keep these runs short.
export HH_VIDEO_SPEED=fastest
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v ffprobe >/dev/null || { echo "FAIL: ffprobe is not installed (Debian's ffmpeg package)"; exit 1; }

# One value of ffprobe's: probe FILE v|a ENTRY (a stream's entry, or format's duration).
probe() {
  local file="$1" stream="$2" entry="$3"
  if [ "$stream" = format ]; then
    ffprobe -v error -show_entries "format=$entry" -of default=nw=1:nk=1 "$file"
  else
    ffprobe -v error -count_packets -select_streams "$stream" -show_entries "stream=$entry" -of default=nw=1:nk=1 "$file"
  fi
}
# Whether two decimal numbers are within a video frame (1/60 s) of each other.
within_frame() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 1 / 60 + 1e-6) }'; }

# check FILE VCODEC ACODEC WIDTH HEIGHT SECONDS [FRAMES]: what ffprobe says of a written video.
check() {
  local file="$1" vcodec="$2" acodec="$3" w="$4" h="$5" seconds="$6" frames="${7:-}"
  [ -s "$file" ] || { fail "$file was not written"; return; }
  local nv na
  nv=$(probe "$file" v codec_type | wc -l); na=$(probe "$file" a codec_type | wc -l)
  [ "$nv" = 1 ] && [ "$na" = 1 ] || fail "$file holds $nv picture and $na sound streams, not one each"
  [ "$(probe "$file" v codec_name)" = "$vcodec" ] || fail "$file's pictures are $(probe "$file" v codec_name), not $vcodec"
  [ "$(probe "$file" a codec_name)" = "$acodec" ] || fail "$file's sound is $(probe "$file" a codec_name), not $acodec"
  [ "$(probe "$file" v width)x$(probe "$file" v height)" = "${w}x$h" ] || fail "$file is $(probe "$file" v width)x$(probe "$file" v height), not ${w}x$h"
  [ "$(probe "$file" v r_frame_rate)" = 60/1 ] || fail "$file runs at $(probe "$file" v r_frame_rate) frames a second, not 60/1"
  [ "$(probe "$file" a channels)" = 2 ] || fail "$file's sound is not stereo"
  local d; d=$(probe "$file" format duration)
  within_frame "$d" "$seconds" || fail "$file lasts $d s, not within a frame of the run's $seconds s"
  if [ -n "$frames" ]; then
    [ "$(probe "$file" v nb_read_packets)" = "$frames" ] || fail "$file holds $(probe "$file" v nb_read_packets) frames, not the run's $frames"
  fi
}
# A run's stderr without the sanitizers' closing report (the suppressions they used).
ours() { grep -v -e '^-*$' -e '^Suppressions used:' -e '^ *count *bytes' -e '^ *[0-9][0-9]* *[0-9][0-9]* [^ ]*$' "$1"; }
# No temporary file of a video (or anything else) is left in the folder.
no_leftovers() {
  local left; left=$(find "$1" -maxdepth 1 -name '.*hhtmp*' | head -1)
  [ -z "$left" ] || fail "a temporary file was left behind: $left"
}

case "$what" in
mp4 | webm)
  # A race's first five seconds, with the start sequence's sound, at a small size.
  "$exe" --headless --seed 2 --frames 300 --scene game --data-dir "$work/data" --video-out "$work/race.$what" \
    --size 320x180 >"$work/out" 2>"$work/err" || fail "the run exited $?: $(cat "$work/err")"
  if [ "$what" = mp4 ]; then check "$work/race.mp4" h264 aac 320 180 5.0 300; else check "$work/race.webm" vp9 opus 320 180 5.0 300; fi
  no_leftovers "$work"
  # Not on a terminal: no progress, only the line that says what was written.
  [ "$(grep -c '^video ' "$work/err")" = 1 ] || fail "stderr does not hold exactly one video line: $(cat "$work/err")"
  grep -q "^video 5.0 s (320x180, .*) written to $work/race.$what\$" "$work/err" || fail "no final line: $(cat "$work/err")"
  grep -q $'\r' "$work/err" && fail "progress was drawn on a stderr that is no terminal"
  ;;
hd)
  # The default size, the one the sharing sites expect.
  "$exe" --headless --seed 3 --frames 120 --data-dir "$work/data" --video-out "$work/menu.mp4" >/dev/null 2>"$work/err" \
    || fail "the run exited $?: $(cat "$work/err")"
  check "$work/menu.mp4" h264 aac 1280 720 2.0 120
  ;;
rounds)
  # A whole computer round drawn for the video races exactly as it does undrawn, and the video
  # lasts as long as the mix recorded beside it: the run's own clock.
  "$exe" --headless --seed 1 --players 4 --humans 0 --rounds 1 --data-dir "$work/data" --video-out "$work/round.webm" \
    --size 320x180 --audio-out "$work/round.wav" >"$work/out" 2>"$work/err" || fail "the run exited $?: $(cat "$work/err")"
  expected="$(dirname "$0")/expected/rounds-seed-1.txt"
  [ "$(grep '^round' "$work/out")" = "$(head -1 "$expected")" ] \
    || fail "drawing for the video changed the round: $(grep '^round' "$work/out") vs $(head -1 "$expected")"
  seconds=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/round.wav")
  check "$work/round.webm" vp9 opus 320 180 "$seconds"
  ;;
errors)
  # A size that is not one: one line naming the flag, exit 2, before anything runs.
  for size in 321x180 320x181 64x36 7680x4320 1280 x720 1280x 12a0x720 -1280x720 1280x720x2; do
    "$exe" --headless --frames 5 --data-dir "$work/data" --video-out "$work/bad.mp4" --size "$size" >/dev/null 2>"$work/err"
    rc=$?
    [ "$rc" = 2 ] || fail "--size $size exited $rc, not 2"
    [ "$(ours "$work/err" | wc -l)" = 1 ] && grep -q -- "--size needs" "$work/err" || fail "--size $size: $(cat "$work/err")"
  done
  "$exe" --headless --frames 5 --data-dir "$work/data" --size 640x360 >/dev/null 2>"$work/err"
  [ $? = 2 ] && grep -q -- "--size needs --video-out" "$work/err" || fail "--size alone: $(cat "$work/err")"
  # Paths that cannot hold the video: one line, exit 1, and nothing written anywhere.
  touch "$work/plain-file"
  mkdir -p "$work/a-folder.mp4"
  for path in "$work/missing/x.mp4" "$work/plain-file/x.webm" "$work/a-folder.mp4"; do
    "$exe" --headless --frames 5 --data-dir "$work/data" --video-out "$path" >/dev/null 2>"$work/err"
    rc=$?
    [ "$rc" = 1 ] || fail "--video-out $path exited $rc, not 1"
    [ "$(ours "$work/err" | wc -l)" = 1 ] && grep -q "^Cannot write the video $path: " "$work/err" \
      || fail "--video-out $path did not give one line: $(cat "$work/err")"
  done
  [ -z "$(ls -A "$work/a-folder.mp4")" ] || fail "something was written into the folder named like a video"
  # A run refused for what it was asked (a map that does not exist) makes no video.
  "$exe" --headless --time-trial "No Such Map" --computer --data-dir "$work/data" --video-out "$work/refused.mp4" \
    >/dev/null 2>"$work/err"
  rc=$?
  [ "$rc" = 2 ] || fail "a trial on an unknown map exited $rc, not 2: $(cat "$work/err")"
  [ -e "$work/refused.mp4" ] && fail "a refused run left a video"
  # A disk that fills up in the middle: the run fails with the system's reason, and neither the
  # video nor its temporary file is left. The limit is the shell's file size limit.
  (ulimit -f 64; trap '' XFSZ; exec "$exe" --headless --seed 2 --frames 600 --scene game --data-dir "$work/data" \
     --video-out "$work/full.mp4" --size 640x360) >/dev/null 2>"$work/err"
  rc=$?
  [ "$rc" = 1 ] || fail "a full disk exited $rc, not 1"
  [ "$(grep -c 'Cannot write the video' "$work/err")" = 1 ] && grep -q 'File too large' "$work/err" \
    || fail "a full disk did not say so once: $(cat "$work/err")"
  grep -q '^video .* written' "$work/err" && fail "a full disk was reported as written"
  [ -e "$work/full.mp4" ] && fail "a half video was left under its name"
  no_leftovers "$work"
  ;;
terminal)
  # On a terminal, stderr shows the progress as one line updated in place, with the run's
  # length when it is known, and then the final line.
  script -qefc "'$exe' --headless --seed 2 --frames 240 --scene game --data-dir '$work/data' --video-out '$work/t.mp4' --size 320x180 >/dev/null" \
    "$work/typescript" >/dev/null 2>&1 || fail "the run on a terminal failed: $(cat "$work/typescript")"
  grep -aq $'\rvideo [0-9.]* s / 4.0 s ([0-9]*%)' "$work/typescript" || fail "no progress line: $(cat -v "$work/typescript")"
  grep -aq 'video 4.0 s (320x180, H.264/AAC) written to' "$work/typescript" || fail "no final line: $(cat -v "$work/typescript")"
  check "$work/t.mp4" h264 aac 320 180 4.0 240
  ;;
windowed)
  # In a window frames take what the display gives them; the video follows the run's clock and
  # the window's picture is fitted to the video's size.
  printf '{"settings-frameLimit": {"i": 60}}\n' >"$work/prefs.json"
  xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --frames 180 --data-dir "$work" --video-out "$work/window.mp4" \
    --size 320x180 --audio-out "$work/window.wav" >/dev/null 2>"$work/err" || fail "the windowed run exited $?: $(cat "$work/err")"
  seconds=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$work/window.wav")
  check "$work/window.mp4" h264 aac 320 180 "$seconds"
  ;;
esac

[ "$failures" -eq 0 ] && echo "video-out $what: ok"
exit $((failures > 0))
