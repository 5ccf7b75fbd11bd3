#!/usr/bin/env bash
# The shipped content with one fault put into the Docks map: a headless run must name the map
# with its one line and exit 1 before it plays a frame.
set -euo pipefail
exe="$1"; content="$2"; out="$3"; edit="$4"; why="$5"
rm -rf "$out"; mkdir -p "$out/content"
for entry in "$content"/*; do
  [ "$(basename "$entry")" = data ] || ln -s "$entry" "$out/content/"
done
cp -r "$content/data" "$out/content/data"
map="$out/content/data/maps/docks.json"
before=$(md5sum < "$map")
sed -i "$edit" "$map"
[ "$(md5sum < "$map")" != "$before" ] || { echo "the edit changed nothing: $edit"; exit 1; }
set +e
HOPHEIST_CONTENT_DIR="$out/content" "$exe" --headless --frames 30 --data-dir "$out/data" >"$out/stdout" 2>"$out/stderr"
rc=$?
set -e
cat "$out/stderr"
[ "$rc" -eq 1 ] || { echo "exit code $rc, not 1"; exit 1; }
[ "$(grep -c "is left out of the rotation" "$out/stderr")" -eq 1 ] || { echo "not one rotation line"; exit 1; }
grep -qF "Map 'Docks' (Docks) is left out of the rotation: $why" "$out/stderr" || { echo "no line for: $why"; exit 1; }
