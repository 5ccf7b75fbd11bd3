#!/usr/bin/env bash
# Video export speed: a headless computer round written with --video-out at 1280x720 (drawn off
# screen, read back, converted and encoded at the encoders' default presets), in run seconds
# encoded per wall second, for MP4 and WebM. Next to it the reference: FFmpeg's own command
# transcoding the very same MP4 with the same encoder settings, which only decodes and encodes,
# so the ratio says how much drawing and reading back the frames costs on top.
# Usage: bench/video/run.sh BUILD_DIR (VIDEO_BENCH_RUNS, 3 by default, runs of each)
set -euo pipefail
build="$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)"
game="$build/hopheist"
command -v ffmpeg >/dev/null || { echo "benchmark needs ffmpeg (Debian's ffmpeg package)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset HH_VIDEO_SPEED

now() { date +%s.%N; }
# The video's length in seconds, as ffprobe reads it.
length() { ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# export EXT: a seeded four-player round (about two minutes of race) into round.EXT.
export_round() {
  local start end
  start=$(now)
  "$game" --headless --seed 5 --players 4 --humans 0 --rounds 1 --data-dir "$work/data" \
    --video-out "$work/round.$1" >/dev/null 2>"$work/err.$1" || { cat "$work/err.$1" >&2; exit 1; }
  end=$(now)
  ratio "$(length "$work/round.$1")" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
}

# Runs alternate between ours and the anchor, so a busy machine weighs on both alike; every
# figure is the median over the runs.
runs="${VIDEO_BENCH_RUNS:-3}"
mp4=(); webm=(); anchor=()
for _ in $(seq "$runs"); do
  mp4+=("$(export_round mp4)")
  webm+=("$(export_round webm)")
  # The encoder settings of an MP4 export (x264 veryfast at quality 20, AAC at 160 kb/s).
  start=$(now)
  ffmpeg -v error -i "$work/round.mp4" -c:v libx264 -preset veryfast -crf 20 -g 120 -threads 8 \
    -c:a aac -b:a 160k -y "$work/anchor.mp4"
  end=$(now)
  anchor+=("$(ratio "$(length "$work/round.mp4")" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mp4=$(median "${mp4[@]}")
webm=$(median "${webm[@]}")
anchor=$(median "${anchor[@]}")

echo "video-export-speed-x: $mp4"
echo "video-export-webm-speed-x: $webm"
echo "video-anchor-transcode-speed-x: $anchor"
echo "video-export-vs-anchor-ratio: $(ratio "$mp4" "$anchor")"
echo "# 1280x720 at 60 frames a second; $(du -k "$work/round.mp4" | cut -f1) KB of MP4 and $(du -k "$work/round.webm" | cut -f1) KB of WebM for $(printf '%.1f' "$(length "$work/round.mp4")") s; targets: both at least 1x (an export takes no longer than the run)"
