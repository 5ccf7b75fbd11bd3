#!/usr/bin/env bash
# `hopheist character-shots DIR` under Xvfb: one PNG per roster character, named after it.
set -euo pipefail
exe="$1"; out="$2"
rm -rf "$out"; mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x720x24" "$exe" character-shots "$out"
shots="$out/CharacterScreenshots"
n=$(find "$shots" -name 'Character_*.png' | wc -l)
[ "$n" -ge 30 ] || { echo "only $n pictures in $shots"; exit 1; }
head -c 8 "$shots/Character_Bruno.png" | od -An -c | grep -q 'P   N   G' || { echo "not a PNG"; exit 1; }
echo "character shots ok: $n pictures"
