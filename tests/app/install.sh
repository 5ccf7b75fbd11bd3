#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from there: the installed game finds its
# content under its own share/ (not the build tree), keeps its data in the per-user directory,
# and its desktop entry and AppStream metainfo validate.
set -euo pipefail
build="$1"; out="$2"
. "$(dirname "$0")/lib.sh"
rm -rf "$out"; mkdir -p "$out/home"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" >"$out/install.log"
id=com.hopheist.HopHeist
for f in bin/hopheist lib/hopheist/libhhvideo.so share/hopheist/content/sprites share/hopheist/content/data share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# Every icon size a desktop asks for, each a picture of exactly that size.
for size in 16 24 32 48 64 96 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -e "$icon" ] || { echo "not installed: the ${size} px icon"; exit 1; }
  got=$(png_size "$icon")
  [ "$got" = "${size}x${size}" ] || { echo "the ${size} px icon is $got"; exit 1; }
done
[ ! -e "$prefix/share/hopheist/content/icons" ] || { echo "icons belong in the icon theme, not the content"; exit 1; }

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool missing: run tools/setup-deps.sh --test as root"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# No --data-dir and no content override: everything as a player's own start would be.
env -u HOPHEIST_CONTENT_DIR -u HOPHEIST_DATA_DIR -u XDG_DATA_HOME HOME="$out/home" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/hopheist" --headless --seed 2 --players 4 --humans 0 --rounds 1 >"$out/run.log" 2>&1 ||
  { echo "installed game failed"; cat "$out/run.log"; exit 1; }
grep -q "^Content folder: $prefix/share/hopheist/content$" "$out/run.log" ||
  { echo "content not taken from the prefix"; cat "$out/run.log"; exit 1; }
grep -q '^round 1 map ' "$out/run.log" || { echo "no round played"; cat "$out/run.log"; exit 1; }
[ -d "$out/home/.local/share/HopHeist" ] || { echo "no per-user data directory"; exit 1; }
# A video is written with the prefix's own encoder module.
env -u HOPHEIST_CONTENT_DIR -u HOPHEIST_DATA_DIR -u XDG_DATA_HOME HOME="$out/home" HH_VIDEO_SPEED=fastest \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/hopheist" --headless --seed 2 --frames 30 --video-out "$out/clip.mp4" --size 320x180 >"$out/video.log" 2>&1 ||
  { echo "installed game wrote no video"; cat "$out/video.log"; exit 1; }
grep -q "^Video encoder: $prefix/lib/hopheist/libhhvideo.so$" "$out/video.log" ||
  { echo "the video encoder was not the prefix's"; cat "$out/video.log"; exit 1; }
[ -s "$out/clip.mp4" ] || { echo "no video file"; exit 1; }
echo "install ok"
